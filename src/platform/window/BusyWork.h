#pragma once

#include <functional>

namespace platform {

// Runs `work` on a thread of its own and returns when it has ended; a Failure
// it throws is thrown again here, on the caller's thread.
//
// While it runs the interface thread takes no input, as behind a handler that
// does the work itself: mouse and key events wait in the queue and are handled
// after it, and a request to close a window is refused. Everything else goes
// on: windows repaint (an uncovered window is drawn again, a pointer shape
// shows), timers fire and queued calls run, so the program never looks frozen.
//
// `work` must touch no widget and no current folder (give it absolute names):
// both belong to the interface thread. The thread is started anew for each
// call, so it runs with the rights the calling thread has at that moment.
void runWithoutInput(const std::function<void()>& work);

}  // namespace platform
