/*
 * Opens a path without blocking, keeps the descriptor only for a regular file, and reads byte
 * ranges with pread bounded by the size taken at open.
 */
#include "platform/media/RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

RegularFile::RegularFile(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat status {};
    // Anything but a regular file is closed at once, leaving m_fd at -1.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = status.st_size;
}

RegularFile::~RegularFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

QByteArray RegularFile::read(qint64 offset, qint64 count) const {
    // Example: with a size of 100, read(90, 20) returns 10 bytes and read(100, 1) returns none.
    if (m_fd < 0 || offset < 0 || count <= 0 || offset >= m_size) {
        return {};
    }
    // Never more than the file held when it was opened.
    QByteArray bytes(std::min(count, m_size - offset), Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(m_fd, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        // An error or an early end, as when the file shrank, stops the loop.
        if (got <= 0) {
            break;
        }
        done += got;
    }
    // Only the bytes actually read are kept.
    bytes.truncate(done);
    return bytes;
}

}  // namespace platform
