#include "formats/rtf/RtfPictureDecoder.h"

#include "formats/Failure.h"
#include "formats/picture/DibReader.h"
#include "formats/picture/Picture.h"
#include "formats/picture/PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace formats::rtf {

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr int kMaxPictureSide = 16384;
// The picture layer renders no metafile larger than this on its longer side.
constexpr int kMaxMetafileSide = 2048;

bool isMetafile(RtfPictureType type) {
    return type == RtfPictureType::WindowsMetafile || type == RtfPictureType::EnhancedMetafile;
}

void appendLittleEndian(QByteArray& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A device-dependent bitmap is bare rows, top row first, each padded to a
// whole number of 16-bit words, described only by the picture's words. It
// becomes a packed device-independent bitmap (BITMAPINFOHEADER, palette,
// rows padded to 32 bits, top-down by a negative height) for the loader.
// Every row is checked to be there before anything is allocated, so the
// result is never much larger than the data it comes from.
Result<QByteArray> deviceBitmapAsDib(const RtfPicture& picture) {
    const std::int64_t width = picture.width;
    const std::int64_t height = picture.height;
    const int bits = picture.bitsPerPixel;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return badData(QStringLiteral("a device bitmap of %1 x %2 pixels").arg(width).arg(height));
    if (bits != 1 && bits != 24 && bits != 32) {
        return badData(
            QStringLiteral("a device bitmap of %1 bits per pixel needs the device's palette")
                .arg(bits));
    }
    const std::int64_t rowBytes = (width * bits + 7) / 8;
    std::int64_t stride = picture.bytesPerRow;
    if (stride == 0)
        stride = (rowBytes + 1) / 2 * 2;
    if (stride < rowBytes || stride > picture.data.size() / height)
        return badData(QStringLiteral("the device bitmap's rows are cut short"));
    const std::int64_t dibStride = (width * bits + 31) / 32 * 4;
    const int paletteEntries = bits == 1 ? 2 : 0;
    QByteArray dib;
    dib.reserve(40 + 4 * paletteEntries + dibStride * height);
    appendLittleEndian(dib, 40, 4);  // header size
    appendLittleEndian(dib, static_cast<std::uint32_t>(width), 4);
    appendLittleEndian(dib, static_cast<std::uint32_t>(-height), 4);  // top row first
    appendLittleEndian(dib, 1, 2);                                    // planes
    appendLittleEndian(dib, static_cast<std::uint32_t>(bits), 2);
    appendLittleEndian(dib, 0, 4);  // no compression
    appendLittleEndian(dib, static_cast<std::uint32_t>(dibStride * height), 4);
    appendLittleEndian(dib, 0, 4);  // pixels per metre, x and y
    appendLittleEndian(dib, 0, 4);
    appendLittleEndian(dib, static_cast<std::uint32_t>(paletteEntries), 4);
    appendLittleEndian(dib, 0, 4);  // important colours
    if (bits == 1) {
        appendLittleEndian(dib, 0x00000000, 4);  // 0 is black
        appendLittleEndian(dib, 0x00FFFFFF, 4);  // 1 is white
    }
    for (std::int64_t y = 0; y < height; ++y) {
        dib.append(picture.data.constData() + y * stride, static_cast<qsizetype>(rowBytes));
        dib.append(static_cast<qsizetype>(dibStride - rowBytes), '\0');
    }
    return dib;
}

// PNG and JPEG go to the picture layer's checked reader for them; everything
// else to the loader, which knows it by its content and renders metafiles at
// `renderSize`.
Result<QImage> load(RtfPictureType type, QByteArrayView bytes, QSize renderSize) {
    if (type == RtfPictureType::Png || type == RtfPictureType::Jpeg) {
        return picture::decodeWithQt(bytes, type == RtfPictureType::Png ? "png" : "jpeg");
    }
    try {
        return decodePicture(bytes, renderSize).image();
    } catch (const Failure& failure) {
        return Error{failure.kind(), QString::fromStdString(failure.what())};
    }
}

// One side in pixels, or nothing when it depends on a size not known.
std::optional<int> displaySide(int goalTwips, int ownPixels, int decodedPixels, int scalePercent) {
    double twips = goalTwips;
    if (twips <= 0) {
        const int pixels = ownPixels > 0 ? ownPixels : decodedPixels;
        if (pixels <= 0)
            return std::nullopt;
        twips = pixels * kTwipsPerPixel;
    }
    if (scalePercent > 0)
        twips = twips * scalePercent / 100.0;
    return static_cast<int>(
        std::clamp(std::round(twips / kTwipsPerPixel), 1.0, double{kMaxPictureSide}));
}

}  // namespace

Result<QImage> decodeRtfPicture(const RtfPicture& picture, QSize renderSize) {
    QByteArray converted;
    QByteArrayView bytes = picture.data;
    switch (picture.type) {
        case RtfPictureType::Unknown:
            return badData(QStringLiteral("a picture of a kind this program does not read"));
        case RtfPictureType::DeviceDependentBitmap: {
            TRY(converted, deviceBitmapAsDib(picture));
            bytes = converted;
            break;
        }
        default:
            break;
    }
    TRY(QImage image, load(picture.type, bytes, renderSize));
    if (renderSize.isValid() && !renderSize.isEmpty() &&
        (image.width() > renderSize.width() || image.height() > renderSize.height())) {
        image = image.scaled(renderSize.boundedTo(image.size()), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    }
    return image;
}

std::optional<QSize> decodedSize(const RtfPicture& picture, QSize renderSize) {
    switch (picture.type) {
        case RtfPictureType::Png:
        case RtfPictureType::Jpeg: {
            QByteArray data =
                QByteArray::fromRawData(picture.data.constData(), picture.data.size());
            QBuffer buffer(&data);
            if (!buffer.open(QIODevice::ReadOnly))
                return std::nullopt;
            QImageReader reader(&buffer, picture.type == RtfPictureType::Png ? "png" : "jpeg");
            reader.setDecideFormatFromContent(false);
            const QSize size = reader.size();
            return size.isValid() ? std::optional(size) : std::nullopt;
        }
        case RtfPictureType::DeviceIndependentBitmap: {
            const auto measure = picture::dib::measure({picture.data, 0, std::nullopt, false});
            if (!measure || measure->width <= 0 || measure->height <= 0 ||
                measure->width > kMaxPictureSide || measure->height > kMaxPictureSide)
                return std::nullopt;
            return QSize(static_cast<int>(measure->width), static_cast<int>(measure->height));
        }
        case RtfPictureType::DeviceDependentBitmap:
            if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxPictureSide ||
                picture.height > kMaxPictureSide)
                return std::nullopt;
            return QSize(picture.width, picture.height);
        case RtfPictureType::WindowsMetafile:
        case RtfPictureType::EnhancedMetafile: {
            const QSize bound(kMaxMetafileSide, kMaxMetafileSide);
            if (!renderSize.isValid() || renderSize.isEmpty())
                return bound;
            return renderSize.scaled(bound, Qt::KeepAspectRatio).boundedTo(renderSize);
        }
        case RtfPictureType::Unknown:
            break;
    }
    return std::nullopt;
}

QSize displaySize(const RtfPicture& picture, QSize decoded) {
    // A metafile's own width and height are extents in its mapping units,
    // not pixels: without a goal size its rendered size counts.
    const bool metafile = isMetafile(picture.type);
    const auto width = displaySide(picture.goalWidth, metafile ? 0 : picture.width, decoded.width(),
                                   picture.scaleX);
    const auto height = displaySide(picture.goalHeight, metafile ? 0 : picture.height,
                                    decoded.height(), picture.scaleY);
    if (!width || !height)
        return QSize();
    return QSize(*width, *height);
}

}  // namespace formats::rtf
