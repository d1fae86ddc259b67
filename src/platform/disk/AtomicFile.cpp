#include "platform/disk/AtomicFile.h"

#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/disk/RegularFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFileInfo>
#include <QtDebug>
#include <cerrno>
#include <memory>

namespace platform::disk {

namespace {

// Bytes per step of the plain read/write copy.
constexpr size_t kCopyBufferBytes = size_t{1024} * 1024;
// Bytes asked of copy_file_range per call; it may do fewer.
constexpr size_t kCopyRangeBytes = size_t{64} * 1024 * 1024;

[[noreturn]] void fail(FailureKind kind, const char* action, const QString& path, int error) {
    throw Failure(kind, std::string(action) + " \"" + path.toStdString() +
                            "\": " + errorText(error).toStdString());
}

// The temporary file that becomes the target. It is removed when the object
// goes away uncommitted, so every failure path cleans up by unwinding.
class PartialFile {
public:
    explicit PartialFile(const QString& target)
        : m_target(resolve(target)), m_partial(partialFileName(m_target)) {
        if (target.isEmpty())
            throw Failure(FailureKind::NotFound, "No file name given");
        const QByteArray partial = m_partial.toLocal8Bit();
        // A killed write leaves its temporary file behind; it is ours to remove.
        // Where it cannot be removed, the exclusive create below says why.
        ::unlink(partial.constData());
        do {
            m_fd = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            const int error = errno;
            fail(error == ENOENT || error == ENOTDIR ? FailureKind::NotFound
                                                     : FailureKind::Unreadable,
                 "Cannot write", m_target, error);
        }
        m_created = true;
        // A replaced file keeps its permission bits.
        struct stat existing {};
        if (::stat(m_target.toLocal8Bit().constData(), &existing) == 0 && S_ISREG(existing.st_mode))
            ::fchmod(m_fd, existing.st_mode & 07777);
    }

    ~PartialFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_created && !m_committed)
            ::unlink(m_partial.toLocal8Bit().constData());
    }

    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    int descriptor() const { return m_fd; }
    const QString& target() const { return m_target; }

    [[noreturn]] void writeFailed(int error) const {
        fail(FailureKind::Unreadable, "Cannot write", m_target, error);
    }

    void writeAll(const char* data, qint64 size) {
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, static_cast<size_t>(size));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                writeFailed(errno);
            }
            data += written;
            size -= written;
        }
    }

    // Flushes the file, renames it over the target and flushes the folder, so
    // that the new name survives a power cut too.
    void commit() {
        if (::fsync(m_fd) != 0)
            writeFailed(errno);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            writeFailed(errno);
        if (::rename(m_partial.toLocal8Bit().constData(), m_target.toLocal8Bit().constData()) != 0)
            writeFailed(errno);
        m_committed = true;
        syncFolder();
    }

private:
    // The rename is done by now, so a folder that cannot be flushed is worth a
    // line in the log, not a failure: the file is in place either way.
    void syncFolder() const {
        const QString folder = QFileInfo(m_target).absolutePath();
        const int fd = ::open(folder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            qWarning("Could not flush the folder of %s: %s", qPrintable(m_target),
                     qPrintable(errorText(errno)));
        if (fd >= 0)
            ::close(fd);
    }

    QString m_target;
    QString m_partial;
    int m_fd = -1;
    bool m_created = false;
    bool m_committed = false;
};

bool cloneWhole(int source, int target) {
    return ::ioctl(target, FICLONE, source) == 0;
}

// Errors of copy_file_range that only say this pair of files cannot use it.
bool copyRangeUnsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
           error == EBADF;
}

// Copies with copy_file_range from both files' current offsets. Returns false,
// having copied nothing, when the kernel cannot do it for these files.
bool copyInKernel(const RegularFile& source, PartialFile& target) {
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(source.descriptor(), nullptr, target.descriptor(),
                                            nullptr, kCopyRangeBytes, 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        if (n == 0) {
            // Some file systems report an empty file where there is data
            // (files whose size is computed when read); the plain copy
            // reads those right.
            return copied > 0 || source.identity().size == 0;
        }
        if (errno == EINTR)
            continue;
        if (copied == 0 && copyRangeUnsupported(errno))
            return false;
        target.writeFailed(errno);
    }
}

void copyWithReads(const RegularFile& source, PartialFile& target) {
    const auto buffer = std::make_unique<char[]>(kCopyBufferBytes);
    for (;;) {
        const ssize_t got = ::read(source.descriptor(), buffer.get(), kCopyBufferBytes);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(FailureKind::Unreadable, "Cannot read", source.path(), errno);
        }
        if (got == 0)
            return;
        target.writeAll(buffer.get(), got);
    }
}

}  // namespace

QString partialFileName(const QString& target) {
    const QFileInfo info(target);
    return info.path() + "/." + info.fileName() + ".partial";
}

void writeFileAtomically(const QString& path, QByteArrayView bytes) {
    PartialFile partial(path);
    partial.writeAll(bytes.data(), bytes.size());
    partial.commit();
}

void copyFileAtomically(const QString& source, const QString& target) {
    if (source.isEmpty())
        throw Failure(FailureKind::NotFound, "No source file given");
    const RegularFile input(resolve(source));
    PartialFile output(target);
    if (!cloneWhole(input.descriptor(), output.descriptor()) && !copyInKernel(input, output))
        copyWithReads(input, output);
    output.commit();
}

}  // namespace platform::disk
