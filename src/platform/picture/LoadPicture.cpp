#include "platform/picture/LoadPicture.h"

#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/disk/RegularFile.h"

#include <sys/stat.h>
#include <cerrno>

namespace platform {

namespace {

[[noreturn]] void fail(FailureKind kind, const QString& reason) {
    throw Failure(kind, reason.toStdString());
}

// The identity of the open file as it is now, looked at again through its
// descriptor, so that it is the same file the bytes came from.
disk::FileIdentity lookAgain(const disk::RegularFile& file) {
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0) {
        fail(FailureKind::Unreadable,
             QStringLiteral("cannot look at %1: %2").arg(file.path(), disk::errorText(errno)));
    }
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
            qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec)};
}

}  // namespace

Picture LoadPicture(const QString& fileName) {
    return LoadPicture(fileName, {});
}

Picture LoadPicture(const QString& fileName, const std::function<void()>& afterRead) {
    if (fileName.isEmpty())
        return Picture();

    // Opened without blocking, a regular file only (disk/RegularFile.h).
    disk::RegularFile file(disk::resolve(fileName));
    const QString& path = file.path();
    const QByteArray bytes = file.readAll(formats::maxPictureFileBytes());
    if (afterRead)
        afterRead();
    // A picture is taken only from a file that nobody wrote while it was
    // read (its size and modification time, to the nanosecond, the same
    // before and after, and as many bytes as it said it held); otherwise its
    // top could be new and its bottom old. The caller keeps what it showed.
    const disk::FileIdentity& before = file.identity();
    if (qint64(bytes.size()) != before.size || !(lookAgain(file) == before))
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
