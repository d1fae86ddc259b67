#pragma once

#include <QString>

namespace platform::ole {

// The program's private folder for embedded objects: made on first use with
// mode 0700 under XDG_RUNTIME_DIR (or the temporary folder when that is not
// set or not usable), and removed with everything in it when the program
// exits normally (at the return from main or at exit()). Throws Failure
// (Unreadable) when it cannot be made.
QString privateFolder();

// A new, empty folder of mode 0700 inside the private folder, for one object:
// each object keeps its file under its own name there, so two objects never
// share a path. Throws Failure (Unreadable) when it cannot be made.
QString newObjectFolder();

}  // namespace platform::ole
