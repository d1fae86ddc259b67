#include "platform/ole/ObjectSafety.h"

#include "platform/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <array>

namespace platform::ole {

namespace {

// Types that run something when their default application opens them. Every
// type the shared MIME database files under application/x-executable
// (scripts of all kinds) is caught through that ancestor.
constexpr std::array kRunnableTypes = {
    "application/x-executable",
    "application/x-sharedlib",
    "application/x-pie-executable",
    "application/x-desktop",
    "application/x-shellscript",
    "application/x-msdownload",
    "application/x-ms-dos-executable",
    "application/vnd.microsoft.portable-executable",
    "application/x-msi",
    "application/x-java-archive",
    "application/x-bat",
    "application/x-ms-shortcut",
};

bool isRunnable(const QMimeType& type) {
    if (!type.isValid()) {
        return false;
    }
    for (const char* runnable : kRunnableTypes) {
        if (type.inherits(QLatin1String(runnable))) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void refuse(const QString& path, const char* why) {
    throw Failure(FailureKind::Refused,
                  std::string("refused as an object (") + why + "): " + path.toStdString());
}

}  // namespace

void refuseUnsafeObject(const QString& path) {
    // Only regular files are read here: opening a pipe or a device could block.
    const QFileInfo info(path);
    if (!info.isFile()) {
        return;
    }
    const QFile::Permissions anyExecute =
        QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    if (info.permissions() & anyExecute) {
        refuse(path, "it may be executed");
    }

    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.peek(2) == "#!") {
        refuse(path, "a script");
    }

    const QMimeDatabase database;
    if (isRunnable(database.mimeTypeForFile(path, QMimeDatabase::MatchExtension)) ||
        isRunnable(database.mimeTypeForFile(path, QMimeDatabase::MatchContent))) {
        refuse(path, "a program, script or launcher");
    }
}

}  // namespace platform::ole
