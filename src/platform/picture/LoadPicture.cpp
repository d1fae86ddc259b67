#include "platform/picture/LoadPicture.h"

#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

[[noreturn]] void fail(FailureKind kind, const QString& reason) {
    throw Failure(kind, reason.toStdString());
}

}  // namespace

Picture LoadPicture(const QString& fileName) {
    if (fileName.isEmpty())
        return Picture();

    const QString path = disk::resolve(fileName);
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists())
        fail(FailureKind::NotFound, QStringLiteral("file not found: %1").arg(path));
    if (!info.isFile())
        fail(FailureKind::Unreadable, QStringLiteral("not a file: %1").arg(path));
    if (info.size() > formats::maxPictureFileBytes())
        fail(FailureKind::Refused, QStringLiteral("file too large for a picture: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        fail(FailureKind::Unreadable,
             QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    // The size was checked above, so reading it all stays within the limit.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(FailureKind::Unreadable,
             QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));

    try {
        return formats::decodePicture(bytes);
    } catch (const Failure& failure) {
        fail(failure.kind(),
             QStringLiteral("%1: %2").arg(path, QString::fromStdString(failure.what())));
    }
}

}  // namespace platform
