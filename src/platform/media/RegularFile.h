#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A file opened for reading that is known to be a regular file. The open
// never blocks: it is made with O_NONBLOCK and checked with fstat before
// anything is read, so a FIFO, a device or a folder under a media file's name
// is refused at once instead of waiting for a writer.
class RegularFile {
public:
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // False when the file is missing, unreadable or not a regular file.
    bool isOpen() const { return m_fd >= 0; }
    // The size the file had when it was opened.
    qint64 size() const { return m_size; }
    // Up to `count` bytes at `offset`; fewer at the end, none on an error.
    QByteArray read(qint64 offset, qint64 count) const;
    // The descriptor, for a reader that reopens the same file through
    // /proc/self/fd; -1 when not open.
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
    qint64 m_size = 0;
};

}  // namespace platform
