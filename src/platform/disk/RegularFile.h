#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform::disk {

// What tells one version of a file from another without reading it: the file
// itself (device and inode), its size and its modification time, to the
// nanosecond, and the time its status last changed, which a writer cannot
// set back (a copy that keeps its source's modification time still moves
// it). A file rewritten in place or replaced by a rename has another
// identity, except when it was rewritten within the same tick of the file
// system's clock, at the same size; see isSettled.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;

    // Whether any later change of the file is sure to give it another
    // identity: its last change lies further back than the coarsest clock
    // tick of a file system (two seconds) before `nowSeconds` (the wall
    // clock, in seconds since the epoch, taken before the file was opened).
    // A file changed more recently could be rewritten within the same tick
    // and keep its identity.
    bool isSettled(double nowSeconds) const;
};

// A regular file open for reading. Opening never blocks: the file is opened
// with O_NONBLOCK and anything but a regular file (a FIFO, a device, a socket,
// a folder) is refused before a byte is read, so no such file in the media
// folder can hang the interface thread. The name is used as given (resolve
// relative names with disk::resolve first). The descriptor closes with the
// object.
class RegularFile {
public:
    // Throws Failure: NotFound when no file has that name, Unreadable when it
    // cannot be opened or is not a regular file. Reasons name the file.
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    const QString& path() const { return m_path; }
    // The identity the file had when it was opened.
    const FileIdentity& identity() const { return m_identity; }
    // The identity it has now, looked at again through the open descriptor
    // (so of the same file, whatever its name now names). Throws Failure
    // Unreadable when it cannot be looked at.
    FileIdentity currentIdentity() const;
    // The open descriptor, for the kernel's copy calls; owned by this object.
    int descriptor() const { return m_fd; }

    // The whole file from its start. Throws Failure Refused when it holds more
    // than maxBytes (also when it grew past that while being read), and
    // Unreadable on a read error.
    QByteArray readAll(qint64 maxBytes);
    // Up to `count` bytes at `offset`: fewer at the end of the file, none
    // past it. Throws Failure Unreadable on a read error.
    QByteArray readAt(qint64 offset, qint64 count) const;

private:
    QString m_path;
    int m_fd = -1;
    FileIdentity m_identity;
};

// The system's words for an errno value ("No space left on device").
QString errorText(int error);

}  // namespace platform::disk
