#pragma once

#include <QString>

namespace platform::ole {

// Throws Failure (Refused) when the file at `path` could run code when
// opened: it may be executed (an execute permission bit is set), it is an
// executable program or library (by its content), it is a script (it starts
// with "#!", or its type by name or by content is one that the shared MIME
// database files under executables, such as shell, Python or Perl scripts),
// or it is a desktop entry or another launcher. Does nothing for any other
// file, and for a path that is no regular file (the caller's to report).
void refuseUnsafeObject(const QString& path);

}  // namespace platform::ole
