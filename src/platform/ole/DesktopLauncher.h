#pragma once

#include "platform/ole/DesktopEntry.h"

#include <QString>

namespace platform::ole {

// Starts the application of `entry` on `file` (an absolute path), detached
// and without a shell: the program and arguments come from its Exec line
// (expandExec), the file always one argument. Throws Failure when the Exec
// line is malformed or takes no file (BadData, Refused), when its program is
// not there (NotFound) or when it cannot be started (Unreadable).
void startApplication(const DesktopEntry& entry, const QString& file);

// Opens `file` in the desktop's default application for its type (by name
// and content), never running the file itself. Throws Failure: Refused for a
// file that could run code (refuseUnsafeObject), NotFound when the file or an
// application for it is not there, and what startApplication throws.
void openInDefaultApplication(const QString& file);

}  // namespace platform::ole
