#include "platform/ole/PrivateFolder.h"

#include "platform/Failure.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::ole {

namespace {

// mkdtemp makes the folder with mode 0700 and a name nobody can guess or
// take first.
QString makeUniqueFolder(const QString& parent, const QString& prefix) {
    QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + prefix + "XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw Failure(FailureKind::Unreadable, "cannot make a private folder in " +
                                                   parent.toStdString() + ": " +
                                                   std::strerror(errno));
    }
    return QFile::decodeName(pattern);
}

// A folder to make the private folder in: XDG_RUNTIME_DIR belongs to the user
// alone and is emptied at logout, so it is the first choice.
QString baseFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        struct stat info {};
        if (::stat(QFile::encodeName(runtime).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
            info.st_uid == ::getuid() &&
            ::access(QFile::encodeName(runtime).constData(), W_OK) == 0) {
            return runtime;
        }
    }
    return QDir::tempPath();
}

// Owns the private folder and removes it when static objects are destroyed,
// which happens at the return from main and at exit().
class PrivateFolderOwner {
public:
    ~PrivateFolderOwner() {
        if (!m_path.isEmpty()) {
            QDir(m_path).removeRecursively();
        }
    }

    const QString& path() {
        if (m_path.isEmpty() || !QFileInfo(m_path).isDir()) {
            m_path = makeUniqueFolder(baseFolder(), QStringLiteral("tolvane-objects-"));
        }
        return m_path;
    }

private:
    QString m_path;
};

PrivateFolderOwner& owner() {
    static PrivateFolderOwner instance;
    return instance;
}

}  // namespace

QString privateFolder() {
    return owner().path();
}

QString newObjectFolder() {
    return makeUniqueFolder(privateFolder(), QStringLiteral("object-"));
}

}  // namespace platform::ole
