/*
 * Builds test images and writes them out in memory as uncompressed or run-length encoded BMP
 * files. photo and slide paint the pictures into a QImage. bitmapFile converts one to the
 * requested Layout and packs its rows bottom-up into pixel bytes. It then hands those bytes and
 * the palette to assemble, which puts the 14-byte file header and the 40-byte info header in
 * front. putU16 and putU32 write little-endian integers, and padRow pads each uncompressed row to
 * a multiple of four bytes.
 */
#pragma once

// Pictures for the benchmarks: photo-like images (smooth shapes with fine
// grain, so that nothing about them is flat) and bitmap files of every depth
// and compression the program reads, written here so that each benchmark
// decodes exactly the layout it names.
#include "BmpWriter.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdint>

namespace bench {

// A photo of `size`: gradients, soft discs of light and per-pixel grain from
// `seed`, so that two seeds give two different photos of the same size.
inline QImage photo(QSize size, quint32 seed) {
    // The loop below writes every pixel, so the new image's uninitialised contents never show.
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width();
    const int h = size.height();
    const double phase = seed * 0.7;
    // grain is a linear congruential generator seeded from seed and advanced once per pixel. Bits
    // 24 to 31 of it, taken mod 25 and less 12, give noise from -12 to 12, and the same noise goes
    // into all three channels.
    quint32 grain = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / h;
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w;
            grain = grain * 1664525u + 1013904223u;
            const int noise = int((grain >> 24) % 25) - 12;
            // light runs from 0 to 1, and phase shifts both the sine and the cosine, so each seed
            // moves the pattern.
            const double light =
                0.5 + 0.5 * std::sin(6.0 * fx + phase) * std::cos(4.0 * fy - phase);
            const int r = int(255 * (0.25 + 0.6 * fx * light)) + noise;
            const int g = int(255 * (0.20 + 0.5 * fy * (1 - light) + 0.2 * light)) + noise;
            const int b = int(255 * (0.35 + 0.4 * (1 - fx) * fy)) + noise;
            // Noise can push a channel below 0 or above 255, so each one is clamped.
            row[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        // The six discs step right by 15% of the width from 10%, each nudged by up to 40 pixels
        // through phase. Each radial gradient fades to transparent, so its square fill looks like
        // a soft disc.
        const double cx = w * (0.1 + 0.15 * i) + 40 * std::sin(phase + i);
        const double cy = h * (0.3 + 0.1 * ((i + seed) % 4));
        const double radius = h * (0.08 + 0.03 * (i % 3));
        QRadialGradient spot(QPointF(cx, cy), radius);
        // The hue comes from seed and index and stays below 360 through the modulo. Alpha 200 lets
        // the grain show through.
        spot.setColorAt(0, QColor::fromHsv(int(seed * 53 + i * 41) % 360, 120, 255, 200));
        spot.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius), spot);
    }
    // The painter is ended before the image is returned, so no painting is still open on it.
    painter.end();
    return image;
}

// A 640 x 480 slide: bands of colour with shapes over them, the kind of
// picture that is kept in few colours and run-length encoded.
inline QImage slide() {
    // Sixteen bands of 30 rows cover all 480 rows and 640 columns, so no uninitialised pixel is
    // left. The hues step by 22, from 0 to 330.
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int band = 0; band < 16; ++band)
        painter.fillRect(0, band * 30, 640, 30, QColor::fromHsv(band * 22, 160, 230));
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(120, 80, 260, 260);
    painter.setBrush(QColor(30, 60, 160));
    painter.drawRect(400, 200, 180, 220);
    painter.end();
    return image;
}

// The layouts a bitmap file can have, as the decoders tell them apart.
enum class Layout { Bits1, Bits4, Bits8, Bits16, Bits24, Bits32, Rle4, Rle8 };

// Returns the empty string only for a value outside the enumerators.
inline const char* layoutName(Layout layout) {
    switch (layout) {
        case Layout::Bits1:
            return "1-bit";
        case Layout::Bits4:
            return "4-bit";
        case Layout::Bits8:
            return "8-bit";
        case Layout::Bits16:
            return "16-bit";
        case Layout::Bits24:
            return "24-bit";
        case Layout::Bits32:
            return "32-bit";
        case Layout::Rle4:
            return "RLE4";
        case Layout::Rle8:
            return "RLE8";
    }
    return "";
}

namespace detail {

// Writes the low byte first, so 0x1234 becomes the bytes 34 12.
inline void putU16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

inline void putU32(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

// A "BM" file with a 40-byte header, the palette and the pixel data.
inline QByteArray assemble(QSize size, int bits, quint32 compression, const QList<QRgb>& palette,
                           const QByteArray& pixels) {
    // The fields, in order: header size, width, a positive height (rows stored bottom-up), one
    // plane, bits per pixel, compression, pixel byte count, two resolution fields, the number of
    // colours used, and 0 important colours.
    QByteArray header;
    putU32(header, 40);
    putU32(header, quint32(size.width()));
    putU32(header, quint32(size.height()));
    putU16(header, 1);
    putU16(header, quint16(bits));
    putU32(header, compression);
    putU32(header, quint32(pixels.size()));
    putU32(header, 2835);
    putU32(header, 2835);
    putU32(header, quint32(palette.size()));
    putU32(header, 0);
    // A QRgb is 0xAARRGGBB. Masking off alpha and writing it little-endian gives the four bytes
    // blue, green, red, 0.
    for (QRgb colour : palette)
        putU32(header, colour & 0xffffff);
    QByteArray file("BM");
    // Pixels start after the file header, the info header and the palette. That is 14 + 40 = 54
    // bytes with no palette, and 54 + 256 x 4 = 1078 for 8-bit.
    const quint32 offset = 14 + quint32(header.size());
    putU32(file, offset + quint32(pixels.size()));
    putU32(file, 0);
    putU32(file, offset);
    return file + header + pixels;
}

// Appends zeros until the bytes since rowStart fill a multiple of four. A 10-pixel 1-bit row of 2
// bytes gets two zeros; a 5-pixel 24-bit row of 15 bytes gets one.
inline void padRow(QByteArray& out, qsizetype rowStart) {
    while ((out.size() - rowStart) % 4 != 0)
        out.append('\0');
}

}  // namespace detail

// `image` as a bitmap file of `layout`, rows bottom-up. Paletted layouts
// reduce it to 2, 16 or 256 colours first, with dithering.
inline QByteArray bitmapFile(const QImage& image, Layout layout) {
    using namespace detail;
    const QSize size = image.size();
    QByteArray pixels;
    switch (layout) {
        case Layout::Bits1: {
            const QImage mono = image.convertToFormat(QImage::Format_Mono, Qt::DiffuseDither);
            // Rows are written from the last scanline up, to match the positive height in the
            // header.
            for (int y = size.height() - 1; y >= 0; --y) {
                const qsizetype start = pixels.size();
                // Format_Mono packs its bits most significant first, as 1-bit BMP rows do. The
                // first (width + 7) / 8 bytes of each scanline are therefore copied as they are; a
                // width of 10 copies 2 bytes.
                pixels.append(reinterpret_cast<const char*>(mono.constScanLine(y)),
                              (size.width() + 7) / 8);
                padRow(pixels, start);
            }
            return assemble(size, 1, 0, mono.colorTable(), pixels);
        }
        case Layout::Bits4:
        case Layout::Rle4:
        case Layout::Bits8:
        case Layout::Rle8: {
            const bool four = layout == Layout::Bits4 || layout == Layout::Rle4;
            const bool rle = layout == Layout::Rle4 || layout == Layout::Rle8;
            // Each row of the indexed image is read below as one byte per pixel.
            const QImage indexed = demo::quantise(image, four ? 16 : 256);
            for (int y = size.height() - 1; y >= 0; --y) {
                const QByteArrayView row(reinterpret_cast<const char*>(indexed.constScanLine(y)),
                                         size.width());
                if (rle) {
                    // RLE rows get no padding. Each ends with the 0,0 end-of-line marker, and
                    // after the last row the data ends with 0,1, the end-of-bitmap marker.
                    pixels += four ? demo::encodeRle4Row(row) : demo::encodeRle8Row(row);
                    pixels.append('\0').append('\0');
                    continue;
                }
                const qsizetype start = pixels.size();
                if (four) {
                    for (int x = 0; x < size.width(); x += 2) {
                        // Each byte holds two pixels, the left one in the high nibble. An odd
                        // width leaves the last low nibble 0, and masking with 0x0f keeps an index
                        // above 15 out of the other nibble.
                        const int high = row[x] & 0x0f;
                        const int low = x + 1 < size.width() ? row[x + 1] & 0x0f : 0;
                        pixels.append(char((high << 4) | low));
                    }
                } else {
                    pixels.append(row.data(), row.size());
                }
                padRow(pixels, start);
            }
            if (rle)
                pixels.append('\0').append('\1');
            // The compression code is 2 for RLE4, 1 for RLE8 and 0 for uncompressed rows.
            return assemble(size, four ? 4 : 8, rle ? (four ? 2 : 1) : 0, indexed.colorTable(),
                            pixels);
        }
        case Layout::Bits16:
        case Layout::Bits24:
        case Layout::Bits32: {
            // Converting first lets every scanline be read as an array of QRgb.
            const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
            for (int y = size.height() - 1; y >= 0; --y) {
                const qsizetype start = pixels.size();
                const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb c = row[x];
                    if (layout == Layout::Bits16) {
                        // Five bits per channel: red in bits 10 to 14, green in 5 to 9, blue in 0
                        // to 4. For example, (255, 128, 0) gives 31 << 10 | 16 << 5 = 0x7E00.
                        putU16(pixels, quint16(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) |
                                               (qBlue(c) >> 3)));
                        continue;
                    }
                    // The bytes go in blue, green, red order, and 32-bit adds a zero fourth byte.
                    pixels.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
                    if (layout == Layout::Bits32)
                        pixels.append('\0');
                }
                padRow(pixels, start);
            }
            const int bits = layout == Layout::Bits16 ? 16 : layout == Layout::Bits24 ? 24 : 32;
            // These depths take no palette, so the pixels follow the 54 header bytes directly.
            return assemble(size, bits, 0, {}, pixels);
        }
    }
    // Reached only for a value outside the enumerators, and then returns an empty array.
    return {};
}

}  // namespace bench
