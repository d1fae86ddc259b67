/*
 * Hangs one blocker object under the root, so it lives as long as the root does, and installs it
 * as event filter on every widget in the tree. Context-menu events are dropped there, and each
 * child-added event extends the filter to the new widget and its descendants.
 */
#include "platform/window/ContextMenus.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace platform {

namespace {

// Swallows the context-menu requests of the widgets it watches, and watches
// each widget that joins one of them.
class ContextMenuBlocker : public QObject {
public:
    explicit ContextMenuBlocker(QWidget* root) : QObject(root) { watch(root); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ContextMenu:
                // Returning true consumes the request, so neither the widget nor any parent reacts
                // to it.
                return true;
            case QEvent::ChildAdded:
                // The static_cast is sound because only ChildAdded events reach this branch.
                if (QObject* child = static_cast<QChildEvent*>(event)->child();
                    child->isWidgetType()) {
                    watch(static_cast<QWidget*>(child));
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            child->installEventFilter(this);
        }
    }
};

}  // namespace

void preventContextMenus(QWidget* root) {
    new ContextMenuBlocker(root);
}

}  // namespace platform
