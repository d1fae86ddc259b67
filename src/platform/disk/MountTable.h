#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace platform::disk {

// The system's mount table, as the mount points it lists. It is read once
// and read again only after it changed: the kernel marks the open
// /proc/self/mountinfo with an urgent-data event whenever anything is
// mounted or unmounted, and each look first asks for that event, without
// waiting. So a drive or folder step costs no read of the table, yet a
// volume mounted or unmounted a moment ago is seen at the next look.
// Safe to use from any thread.

// The mount point that holds `canonicalPath` (an absolute path without
// symbolic links, "." or ".."): the longest one that is the path itself or a
// folder above it. Nothing when the mount table cannot be read.
std::optional<QString> mountPointHolding(const QString& canonicalPath);

// How many times the mount table has been read since the program started,
// for tests and benchmarks.
quint64 mountTableReads();

}  // namespace platform::disk
