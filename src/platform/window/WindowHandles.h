#pragma once

#include <QtGlobal>

class QWidget;

namespace platform {

// Window handles: plain integers that name our widgets, so that a control can be
// told which window to draw in the way a handle is passed around. A widget gets
// its handle the first time it is asked for and keeps it for its life; a handle
// is never given out twice, so a stale one names nothing.

// The handle of `widget` (0 for null).
qint64 hWnd(QWidget* widget);

// The widget named by `handle`, or null when there is none (0, never given out,
// or its widget is gone).
QWidget* widgetFromHWnd(qint64 handle);

}  // namespace platform
