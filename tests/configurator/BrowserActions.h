#pragma once

// Real mouse actions on the configurator's controls, and a dialog stand-in
// that can look at the window at the moment a message box shows.
#include "platform/controls/FileListBox.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QWidget>
#include <QtTest>
#include <functional>

// A double click as the window system delivers it (press, release, press,
// double click, release), sent to the window at `pos` in `target`.
inline void doubleClick(QWidget* target, const QPoint& pos) {
    QWidget* top = target->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, pos));
}

inline void doubleClick(QWidget* target) {
    doubleClick(target, target->rect().center());
}

// Where the entry `name` of a file list shows; an invalid point if it is not listed.
inline QPoint entryCentre(platform::FileListBox* files, const QString& name) {
    for (int row = 0; row < files->ListCount(); ++row) {
        if (files->List(row) == name) {
            return files->visualRect(files->model()->index(row, 0)).center();
        }
    }
    return {};
}

// Picks `name` in a file list with the mouse: a click, or a double click.
enum class Pick { Click, DoubleClick };
inline bool pickEntry(platform::FileListBox* files, const QString& name, Pick pick) {
    const QPoint at = entryCentre(files, name);
    if (at.isNull()) {
        return false;
    }
    if (pick == Pick::Click) {
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, at);
    } else {
        doubleClick(files->viewport(), at);
    }
    return true;
}

// The scripted dialogs, with a look at the program when each message box shows.
class WatchedDialogs : public platform::dialogs::ScriptedDialogs {
public:
    std::function<void(const QString& text)> onMessage;

    void messageBox(const QString& text, int style, const QString& title) override {
        if (onMessage) {
            onMessage(text);
        }
        ScriptedDialogs::messageBox(text, style, title);
    }
};
