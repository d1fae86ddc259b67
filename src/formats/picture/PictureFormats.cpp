#include "formats/Failure.h"
#include "formats/picture/BmpDecoder.h"
#include "formats/picture/EmfDecoder.h"
#include "formats/picture/IcoDecoder.h"
#include "formats/picture/Picture.h"
#include "formats/picture/PictureDecoder.h"
#include "formats/picture/WmfDecoder.h"

#include <array>

namespace formats {

namespace {

// One row per picture format. A file is read by the first format whose sniff
// recognises its first bytes, whatever the file is called; adding a format is
// adding a row.
struct PictureFormat {
    const char* name;
    bool (*sniff)(QByteArrayView bytes);
    Result<QImage> (*decode)(QByteArrayView bytes, QSize renderSize);
};

// Bitmaps and icons have a size of their own in pixels; a render size is
// only for metafiles.
template <Result<QImage> (*decodeAtOwnSize)(QByteArrayView)>
Result<QImage> ignoringRenderSize(QByteArrayView bytes, QSize) {
    return decodeAtOwnSize(bytes);
}

// Metafiles render at the size asked for; what that cost is not reported.
template <Result<QImage> (*decodeMetafile)(QByteArrayView, QSize, picture::metafile::RenderCost*)>
Result<QImage> atRenderSize(QByteArrayView bytes, QSize renderSize) {
    return decodeMetafile(bytes, renderSize, nullptr);
}

// The bitmap row comes last: besides "BM" files it recognises packed bitmaps,
// which have no magic of their own and are only told by a plausible header.
constexpr std::array kFormats{
    PictureFormat{"icon", picture::ico::sniff, ignoringRenderSize<picture::ico::decode>},
    PictureFormat{"Windows metafile", picture::wmf::sniff, atRenderSize<picture::wmf::decode>},
    PictureFormat{"enhanced metafile", picture::emf::sniff, atRenderSize<picture::emf::decode>},
    PictureFormat{"bitmap", picture::bmp::sniff, ignoringRenderSize<picture::bmp::decode>},
};

[[noreturn]] void fail(const QString& reason) {
    throw Failure(FailureKind::BadData, reason.toStdString());
}

}  // namespace

qint64 maxPictureFileBytes() {
    return picture::kMaxPixelBytes + qint64(1024) * 1024;
}

Picture decodePicture(QByteArrayView bytes, QSize renderSize) {
    if (bytes.isEmpty())
        fail(QStringLiteral("the file is empty"));
    for (const PictureFormat& format : kFormats) {
        if (!format.sniff(bytes))
            continue;
        Result<QImage> image = format.decode(bytes, renderSize);
        if (!image) {
            // The decoder's first error, its kind kept, with the format named.
            const Error& error = image.error();
            throw Error{error.kind, QStringLiteral("not a readable %1: %2")
                                        .arg(QString::fromLatin1(format.name), error.reason)}
                .toFailure();
        }
        return Picture(std::move(image).value());
    }
    fail(QStringLiteral("not a picture format this program reads"));
}

}  // namespace formats
