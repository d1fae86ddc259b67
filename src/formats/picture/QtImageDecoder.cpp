#include "formats/picture/PictureDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace formats::picture {

Result<void> checkDimensions(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0)
        return badData(
            QStringLiteral("the picture has no pixels (%1 x %2)").arg(width).arg(height));
    if (width > kMaxDimension || height > kMaxDimension)
        return refused(QStringLiteral("the picture is too large (%1 x %2)").arg(width).arg(height));
    // Both factors are at most kMaxDimension here, so the product fits easily.
    if (width * height * 4 > kMaxPixelBytes) {
        return refused(
            QStringLiteral("the picture needs too much memory (%1 x %2)").arg(width).arg(height));
    }
    return {};
}

Result<QImage> decodeWithQt(QByteArrayView bytes, const char* format) {
    // Qt's limit is process-wide; ours is the same for every picture.
    QImageReader::setAllocationLimit(int(kMaxPixelBytes / (qint64(1024) * 1024)));

    // The reader only reads, so it can work on the caller's bytes in place.
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return badData(QStringLiteral("cannot read the picture's bytes"));

    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    // The stream's own header is judged before Qt allocates for its pixels.
    if (const QSize declared = reader.size(); declared.isValid())
        TRY_VOID(checkDimensions(declared.width(), declared.height()));
    QImage image = reader.read();
    if (image.isNull()) {
        return badData(QStringLiteral("the %1 data cannot be read (%2)")
                           .arg(QString::fromLatin1(format).toUpper(), reader.errorString()));
    }
    TRY_VOID(checkDimensions(image.width(), image.height()));
    return image;
}

}  // namespace formats::picture
