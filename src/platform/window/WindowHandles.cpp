#include "platform/window/WindowHandles.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// The property a widget keeps its handle in, so asking twice gives the same one.
constexpr char kHandleProperty[] = "_tolvane_hwnd";

struct Registry {
    QHash<qint64, QPointer<QWidget>> widgets;
    // Starts away from 0 and small integers so a handle never looks like a count or a flag.
    qint64 next = 0x10010;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

qint64 hWnd(QWidget* widget) {
    if (widget == nullptr) {
        return 0;
    }
    const QVariant known = widget->property(kHandleProperty);
    if (known.isValid()) {
        return known.toLongLong();
    }
    Registry& handles = registry();
    const qint64 handle = handles.next;
    handles.next += 4;
    handles.widgets.insert(handle, widget);
    widget->setProperty(kHandleProperty, handle);
    // Forget the entry with the widget; the handle itself is not reused.
    QObject::connect(widget, &QObject::destroyed, [handle] { registry().widgets.remove(handle); });
    return handle;
}

QWidget* widgetFromHWnd(qint64 handle) {
    return registry().widgets.value(handle).data();
}

}  // namespace platform
