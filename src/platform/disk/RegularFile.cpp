/*
 * Opens a file for reading without blocking, refuses anything but a regular file, and keeps the
 * fstat identity taken at open time. Reads use pread on the one descriptor, so they never depend
 * on or move a file offset. readAll lets the file grow up to maxBytes, while readAt never reads
 * past the size seen at open. currentIdentity runs fstat again on the same descriptor, so
 * comparing it with identity() tells whether the opened file changed; isSettled tells whether that
 * comparison can be relied on. Errors become Failure, with errno text from errorText.
 */
#include "platform/disk/RegularFile.h"

#include "platform/Failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform::disk {

namespace {

std::string quoted(const QString& path) {
    return "\"" + path.toStdString() + "\"";
}

// Fills FileIdentity in its field order: device, inode, size, modification time, then
// status-change time.
FileIdentity identityOf(const struct stat& status) {
    return {quint64(status.st_dev),         quint64(status.st_ino),
            qint64(status.st_size),         qint64(status.st_mtim.tv_sec),
            qint64(status.st_mtim.tv_nsec), qint64(status.st_ctim.tv_sec),
            qint64(status.st_ctim.tv_nsec)};
}

// The coarsest clock tick of the file systems a program may meet: FAT keeps
// modification times in steps of two seconds.
constexpr double kCoarsestTickSeconds = 2.0;

}  // namespace

QString errorText(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

RegularFile::RegularFile(const QString& path) : m_path(path) {
    if (path.isEmpty())
        throw Failure(FailureKind::NotFound, "No file name given");
    const QByteArray native = path.toLocal8Bit();
    // Retried while a signal interrupts the open; O_NONBLOCK keeps a FIFO without a writer from
    // stalling here, and O_NOCTTY keeps a terminal from becoming the controlling one.
    do {
        m_fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        const int error = errno;
        // ENOENT and ENOTDIR count as NotFound; any other error, such as EACCES, counts as
        // Unreadable.
        const FailureKind kind =
            error == ENOENT || error == ENOTDIR ? FailureKind::NotFound : FailureKind::Unreadable;
        throw Failure(kind, "Cannot open " + quoted(path) + ": " + errorText(error).toStdString());
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw Failure(FailureKind::Unreadable,
                      "Cannot examine " + quoted(path) + ": " + errorText(error).toStdString());
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(m_fd);
        throw Failure(FailureKind::Unreadable, quoted(path) + " is not a regular file");
    }
    m_identity = identityOf(status);
}

FileIdentity RegularFile::currentIdentity() const {
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        throw Failure(FailureKind::Unreadable,
                      "Cannot examine " + quoted(m_path) + ": " + errorText(errno).toStdString());
    }
    return identityOf(status);
}

bool FileIdentity::isSettled(double nowSeconds) const {
    const double modified = double(modifiedSeconds) + double(modifiedNanoseconds) * 1e-9;
    const double changed = double(changedSeconds) + double(changedNanoseconds) * 1e-9;
    // E.g. a last change at 100.5 s is settled at now 102.6 (100.5 + 2 < 102.6) but not at now
    // 102.4.
    return std::max(modified, changed) + kCoarsestTickSeconds < nowSeconds;
}

RegularFile::~RegularFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray RegularFile::readAll(qint64 maxBytes) {
    auto tooLarge = [&] {
        return Failure(FailureKind::Refused,
                       quoted(m_path) + " is larger than " + std::to_string(maxBytes) + " bytes");
    };
    // Refused by the open-time size alone, before any byte is read.
    if (m_identity.size > maxBytes)
        throw tooLarge();
    QByteArray bytes;
    // One byte more than the size fstat gave shows at once whether the file grew.
    bytes.resize(m_identity.size + 1);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes)
                throw tooLarge();
            // Doubles plus 4096 but stops at maxBytes + 1, so growth past the limit is caught
            // above without reading on. E.g. maxBytes 100 and size 10 gives 11 bytes, then 101;
            // filling all 101 throws on the next pass.
            bytes.resize(std::min<qint64>(bytes.size() * 2 + 4096, maxBytes + 1));
        }
        const ssize_t got = ::pread(m_fd, bytes.data() + filled,
                                    static_cast<size_t>(bytes.size() - filled), filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Failure(FailureKind::Unreadable,
                          "Cannot read " + quoted(m_path) + ": " + errorText(errno).toStdString());
        }
        // End of file, also for a file that shrank since it was opened.
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        throw tooLarge();
    bytes.truncate(filled);
    return bytes;
}

QByteArray RegularFile::readAt(qint64 offset, qint64 count) const {
    // Empty for a negative offset, a count of zero or less, or an offset at or past the open-time
    // size.
    if (offset < 0 || count <= 0 || offset >= m_identity.size)
        return {};
    // Never more than the file held when it was opened.
    QByteArray bytes(std::min(count, m_identity.size - offset), Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::pread(m_fd, bytes.data() + filled,
                                    static_cast<size_t>(bytes.size() - filled), offset + filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Failure(FailureKind::Unreadable,
                          "Cannot read " + quoted(m_path) + ": " + errorText(errno).toStdString());
        }
        if (got == 0)
            break;
        filled += got;
    }
    // Shorter than asked when the file shrank after opening.
    bytes.truncate(filled);
    return bytes;
}

}  // namespace platform::disk
