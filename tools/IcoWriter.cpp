/*
 * Encodes one image as a single-image icon file. icoPixels first forces each pixel to be fully
 * opaque or fully clear. writeIco then emits a 40-byte bitmap header with doubled height,
 * bottom-up BGRA rows and a 1-bit mask. In front of these it puts a 6-byte file header and one
 * 16-byte directory entry whose offset 22 points at that data. Larger images are cropped to their
 * top-left 256 x 256, not scaled.
 */
#include "IcoWriter.h"

#include "LittleEndian.h"

namespace demo {

namespace {

constexpr int kMaxIconSide = 256;

}  // namespace

QImage icoPixels(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xff000000u) : qRgba(0, 0, 0, 0);
    }
    return out;
}

QByteArray writeIco(const QImage& source) {
    const QImage image = icoPixels(source);
    const int width = std::min(image.width(), kMaxIconSide);
    const int height = std::min(image.height(), kMaxIconSide);
    // Mask rows are padded to 4 bytes: width 20 takes 4 bytes, width 33 takes 8.
    const int maskRowBytes = (width + 31) / 32 * 4;

    QByteArray data;
    appendLe32(data, 40);
    appendLe32(data, quint32(width));
    appendLe32(data, quint32(height * 2));  // colour rows and mask rows
    appendLe16(data, 1);
    appendLe16(data, 32);
    appendLe32(data, 0);
    appendLe32(data, quint32((width * 4 + maskRowBytes) * height));
    for (int i = 0; i < 4; ++i)
        appendLe32(data, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            data.append(char(qBlue(pixel)));
            data.append(char(qGreen(pixel)));
            data.append(char(qRed(pixel)));
            data.append(char(qAlpha(pixel)));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        data += row;
    }

    QByteArray file;
    appendLe16(file, 0);
    appendLe16(file, 1);  // icon, not cursor
    appendLe16(file, 1);
    file.append(char(width % 256));  // 0 stands for 256
    file.append(char(height % 256));
    file.append('\0');
    file.append('\0');
    appendLe16(file, 1);
    appendLe16(file, 32);
    appendLe32(file, quint32(data.size()));
    appendLe32(file, 6 + 16);
    return file + data;
}

}  // namespace demo
