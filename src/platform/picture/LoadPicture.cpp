#include "platform/picture/LoadPicture.h"

#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

[[noreturn]] void fail(FailureKind kind, const QString& reason) {
    throw Failure(kind, reason.toStdString());
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A file descriptor closed when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// What one look at an open file sees: enough to tell whether it was written
// between two looks.
struct Look {
    qint64 size = 0;
    timespec modified{};

    bool operator==(const Look& other) const {
        return size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

Look look(const OpenFile& file, const QString& path) {
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0)
        fail(FailureKind::Unreadable,
             QStringLiteral("cannot look at %1: %2").arg(path, systemError()));
    return {qint64(status.st_size), status.st_mtim};
}

// Reads up to `count` bytes from the start of the file, fewer where it ends.
QByteArray readUpTo(const OpenFile& file, qint64 count, const QString& path) {
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::pread(file.fd(), bytes.data() + done, size_t(count - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(FailureKind::Unreadable,
                 QStringLiteral("cannot read %1: %2").arg(path, systemError()));
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

}  // namespace

Picture LoadPicture(const QString& fileName) {
    return LoadPicture(fileName, {});
}

Picture LoadPicture(const QString& fileName, const std::function<void()>& afterRead) {
    if (fileName.isEmpty())
        return Picture();

    const QString path = disk::resolve(fileName);
    // Opening never blocks, even on a FIFO; what was opened is then judged
    // by the descriptor itself, so it cannot be swapped in between.
    const OpenFile file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            fail(FailureKind::NotFound, QStringLiteral("file not found: %1").arg(path));
        fail(FailureKind::Unreadable,
             QStringLiteral("cannot open %1: %2").arg(path, systemError()));
    }
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode))
        fail(FailureKind::Unreadable, QStringLiteral("not a file: %1").arg(path));

    const Look before{qint64(status.st_size), status.st_mtim};
    if (before.size > formats::maxPictureFileBytes())
        fail(FailureKind::Refused, QStringLiteral("file too large for a picture: %1").arg(path));
    // One byte more than the file had when looked at: a file that holds more
    // than it said is caught without reading all of it.
    const QByteArray bytes = readUpTo(file, before.size + 1, path);
    if (afterRead)
        afterRead();
    // A picture is taken only from a file that nobody wrote while it was
    // read; otherwise its top could be new and its bottom old. The caller
    // keeps what it showed before.
    if (qint64(bytes.size()) != before.size || !(look(file, path) == before))
        fail(FailureKind::Unreadable,
             QStringLiteral("the file changed while it was read: %1").arg(path));

    try {
        return formats::decodePicture(bytes);
    } catch (const Failure& failure) {
        fail(failure.kind(),
             QStringLiteral("%1: %2").arg(path, QString::fromStdString(failure.what())));
    }
}

}  // namespace platform
