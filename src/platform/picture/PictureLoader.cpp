#include "platform/picture/Picture.h"

#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/picture/BmpDecoder.h"
#include "platform/picture/EmfDecoder.h"
#include "platform/picture/IcoDecoder.h"
#include "platform/picture/PictureDecoder.h"
#include "platform/picture/WmfDecoder.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace platform {

namespace {

using picture::DecodeResult;

// One row per picture format. A file is read by the first format whose sniff
// recognises its first bytes, whatever the file is called; adding a format is
// adding a row.
struct PictureFormat {
    const char* name;
    bool (*sniff)(QByteArrayView bytes);
    DecodeResult (*decode)(QByteArrayView bytes);
};

// The bitmap row comes last: besides "BM" files it recognises packed bitmaps,
// which have no magic of their own and are only told by a plausible header.
constexpr std::array kFormats{
    PictureFormat{"icon", picture::ico::sniff, picture::ico::decode},
    PictureFormat{"Windows metafile", picture::wmf::sniff, picture::wmf::decode},
    PictureFormat{"enhanced metafile", picture::emf::sniff, picture::emf::decode},
    PictureFormat{"bitmap", picture::bmp::sniff, picture::bmp::decode},
};

// No picture we accept needs a file this big; refusing it early keeps a stray
// huge file from being read into memory whole.
constexpr qint64 kMaxFileBytes = picture::kMaxPixelBytes + 1024 * 1024;

[[noreturn]] void fail(const QString& reason) {
    throw Failure(reason.toStdString());
}

}  // namespace

Picture decodePicture(QByteArrayView bytes) {
    if (bytes.isEmpty())
        fail(QStringLiteral("the file is empty"));
    for (const PictureFormat& format : kFormats) {
        if (!format.sniff(bytes))
            continue;
        DecodeResult result = format.decode(bytes);
        if (result.image.isNull()) {
            fail(QStringLiteral("not a readable %1: %2")
                     .arg(QString::fromLatin1(format.name), result.error));
        }
        return Picture(std::move(result.image));
    }
    fail(QStringLiteral("not a picture format this program reads"));
}

Picture LoadPicture(const QString& fileName) {
    if (fileName.isEmpty())
        return Picture();

    const QString path = disk::resolve(fileName);
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists())
        fail(QStringLiteral("file not found: %1").arg(path));
    if (!info.isFile())
        fail(QStringLiteral("not a file: %1").arg(path));
    if (info.size() > kMaxFileBytes)
        fail(QStringLiteral("file too large for a picture: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    // The size was checked above, so reading it all stays within the limit.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));

    try {
        return decodePicture(bytes);
    } catch (const Failure& failure) {
        fail(QStringLiteral("%1: %2").arg(path, QString::fromStdString(failure.what())));
    }
}

}  // namespace platform
