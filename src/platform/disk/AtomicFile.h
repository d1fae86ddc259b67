#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform::disk {

// Whole-file replacement that a crash, a kill or a full disk cannot leave half
// done. Both functions write a temporary file in the target's folder (its
// name is partialFileName(target); a stale one left by a killed write is
// removed first), write it in full, flush it to the disk (fsync), rename it
// over the target and flush the folder. A reader sees the old file whole until
// the rename and the new one whole after it. On any failure the temporary file
// is removed and the old target, if there was one, is untouched.
//
// A relative name is resolved through disk::resolve at the moment of the
// call. The functions are synchronous and touch no widget, so a caller may run
// a long copy on a worker thread (give absolute names there: the current
// folder belongs to the interface thread). A replaced file keeps its
// permission bits; a symbolic link as target is replaced by the file itself.
//
// Failures: NotFound when the source or the target's folder does not exist;
// Unreadable when the source cannot be read or is not a regular file, or the
// folder cannot be written (rights, a full disk, an I/O error). The reason
// names the file and gives the system's words for the cause ("No space left
// on device").

// Replaces the file at `path` with `bytes`.
void writeFileAtomically(const QString& path, QByteArrayView bytes);

// Replaces `target` with a byte-for-byte copy of `source`, whatever it holds.
// The source must be a regular file; it is opened without blocking, so a FIFO
// in its place is refused at once. The copy uses the kernel's fast paths
// where the file systems offer them (a reflink clone, then copy_file_range),
// and plain reads and writes elsewhere.
void copyFileAtomically(const QString& source, const QString& target);

// The temporary file used while `target` is written: "." + its file name +
// ".partial", in its folder.
QString partialFileName(const QString& target);

}  // namespace platform::disk
