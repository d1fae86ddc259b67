#pragma once

class QWidget;

namespace platform {

// Asks the window manager to leave the top-level `window` out of the desktop's
// task bar (`skip`) or to show it there again, through the standard hint of
// X11 window managers (_NET_WM_STATE_SKIP_TASKBAR in the window's state). A
// window not yet shown carries the hint from its first show on; a window that
// shows gets it through a request to the window manager. On other platforms
// (the offscreen one of the tests) nothing happens.
void setSkipTaskbarHint(QWidget* window, bool skip);

// Whether the native window of `window` carries the hint now (X11 only).
bool hasSkipTaskbarHint(QWidget* window);

}  // namespace platform
