#pragma once

// Writers of small bitmap and icon files for the picture tests, field by
// field, so that a test controls every field (including ones Qt's own
// writers never produce), and the helpers the picture tests share to look at
// what came out. Layouts follow the published bitmap and icon format
// documents (BITMAPFILEHEADER, BITMAPINFOHEADER, BITMAPCOREHEADER, ICONDIR,
// ICONDIRENTRY).

#include "AllocationWatch.h"
#include "Requirement.h"
#include "formats/Failure.h"
#include "formats/picture/Picture.h"
#include "platform/picture/LoadPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QtTest>

#include <initializer_list>
#include <optional>

namespace fixtures {

inline constexpr qint64 kMegabyte = qint64(1024) * 1024;

// Pixels a run-length delta, end of line or end of bitmap skips over.
inline constexpr QRgb kClear = 0x00000000;

inline void appendU16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

inline void appendU32(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

// COLORREF of a colour: 0x00bbggrr.
inline quint32 colourRef(QRgb c) {
    return quint32(qRed(c)) | (quint32(qGreen(c)) << 8) | (quint32(qBlue(c)) << 16);
}

// Compression values of a bitmap header.
inline constexpr quint32 kBitmapRgb = 0;
inline constexpr quint32 kBitmapRle8 = 1;
inline constexpr quint32 kBitmapRle4 = 2;
inline constexpr quint32 kBitmapBitFields = 3;
inline constexpr quint32 kBitmapPng = 5;

struct BitmapParts {
    quint32 headerSize = 40;  // 12 for the OS/2 core header
    qint32 width = 0;
    qint32 height = 0;  // negative for top-down rows
    quint16 bitsPerPixel = 8;
    quint32 compression = kBitmapRgb;
    QList<QRgb> palette;  // for bit fields, the three masks as entries
    QByteArray pixels;
};

// The bitmap header, palette and pixels without the file header: a packed
// bitmap, as metafile records and the clipboard hold them.
inline QByteArray packedBitmap(const BitmapParts& parts) {
    QByteArray out;
    appendU32(out, parts.headerSize);
    if (parts.headerSize == 12) {
        appendU16(out, quint16(parts.width));
        appendU16(out, quint16(parts.height));
        appendU16(out, 1);
        appendU16(out, parts.bitsPerPixel);
    } else {
        appendU32(out, quint32(parts.width));
        appendU32(out, quint32(parts.height));
        appendU16(out, 1);
        appendU16(out, parts.bitsPerPixel);
        appendU32(out, parts.compression);
        appendU32(out, quint32(parts.pixels.size()));  // size of the image
        appendU32(out, 2835);                          // pixels per metre
        appendU32(out, 2835);
        appendU32(out, quint32(parts.palette.size()));  // colours used
        appendU32(out, 0);                              // colours important
    }
    for (const QRgb colour : parts.palette) {
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        if (parts.headerSize != 12)
            out.append(char(0));
    }
    return out + parts.pixels;
}

// A "BM" file from its parts: the file header, then the packed bitmap, with
// the pixels' offset pointing where they are.
inline QByteArray bitmapFile(const BitmapParts& parts) {
    const QByteArray packed = packedBitmap(parts);
    QByteArray file("BM");
    const quint32 pixelsOffset = 14 + quint32(packed.size() - parts.pixels.size());
    appendU32(file, 14 + quint32(packed.size()));  // file size
    appendU32(file, 0);                            // reserved
    appendU32(file, pixelsOffset);
    return file + packed;
}

// A packed bitmap of one row of 24-bit pixels.
inline QByteArray packedRow(const QList<QRgb>& pixels) {
    QByteArray row;
    for (const QRgb c : pixels) {
        row.append(char(qBlue(c)));
        row.append(char(qGreen(c)));
        row.append(char(qRed(c)));
    }
    row.resize((row.size() + 3) & ~3, 0);
    return packedBitmap({40, qint32(pixels.size()), 1, 24, kBitmapRgb, {}, row});
}

// One image of an icon file: a bitmap header with doubled height, the colour
// rows bottom-up, then the AND mask. Every colour pixel gets `colour`; mask
// bits are set for the pixels listed in `transparent` (x, y from the top).
// 32-bit pixels carry `alpha`.
inline QByteArray iconImage(int size, int bitsPerPixel, QRgb colour,
                            const QList<QPoint>& transparent, int alpha) {
    QByteArray out;
    appendU32(out, 40);
    appendU32(out, quint32(size));
    appendU32(out, quint32(size * 2));
    appendU16(out, 1);
    appendU16(out, quint16(bitsPerPixel));
    for (int i = 0; i < 6; ++i)
        appendU32(out, 0);
    const int rowBytes = (size * bitsPerPixel / 8 + 3) & ~3;
    if (bitsPerPixel == 8) {
        // Palette entry 0 is the colour; the rest stay black.
        for (int i = 0; i < 256; ++i)
            appendU32(out, i == 0 ? (colour & 0xffffff) : 0);
    }
    for (int y = 0; y < size; ++y) {
        QByteArray row;
        for (int x = 0; x < size; ++x) {
            if (bitsPerPixel == 8) {
                row.append(char(0));
            } else {
                row.append(char(qBlue(colour)));
                row.append(char(qGreen(colour)));
                row.append(char(qRed(colour)));
                if (bitsPerPixel == 32)
                    row.append(char(alpha));
            }
        }
        row.resize(rowBytes, 0);
        out += row;
    }
    const int maskBytes = ((size + 31) / 32) * 4;
    for (int fileRow = 0; fileRow < size; ++fileRow) {
        QByteArray row(maskBytes, 0);
        const int y = size - 1 - fileRow;
        for (const QPoint& p : transparent) {
            if (p.y() == y)
                row[p.x() / 8] = char(row[p.x() / 8] | (0x80 >> (p.x() % 8)));
        }
        out += row;
    }
    return out;
}

// An icon file of the given images; each directory entry gives its size in
// `sizes` (as a byte: 256 and more read as 0), one plane and no bit count.
inline QByteArray iconFile(const QList<QByteArray>& images, const QList<int>& sizes) {
    QByteArray file;
    appendU16(file, 0);  // reserved
    appendU16(file, 1);  // icon
    appendU16(file, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        file.append(char(sizes[i] & 0xff));
        file.append(char(sizes[i] & 0xff));
        file.append(char(0));  // colour count
        file.append(char(0));  // reserved
        appendU16(file, 1);    // planes
        appendU16(file, 0);    // bit count
        appendU32(file, quint32(images[i].size()));
        appendU32(file, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        file += image;
    return file;
}

// `image` in `format`, by Qt's own writer.
inline QByteArray encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("Qt could not write the %s fixture", format);
    return out;
}

// A blue picture with a red top-left quarter: (230, 40, 40) over (20, 90, 200).
inline QImage testCard(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(230, 40, 40));
    return image;
}

inline QImage argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Bounds of the pixels of `image` that are not wholly transparent.
inline QRect drawnBounds(const QImage& image) {
    const QImage pixels = argb(image);
    int left = pixels.width(), right = -1, top = pixels.height(), bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) > 0) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The failure decoding `bytes` ends in, or none when they decode.
inline std::optional<formats::Failure> decodeFailure(QByteArrayView bytes,
                                                     QSize renderSize = QSize()) {
    try {
        static_cast<void>(formats::decodePicture(bytes, renderSize));
        return std::nullopt;
    } catch (const formats::Failure& failure) {
        return failure;
    }
}

// What decoding some bytes came to, watched: the failure (none when they
// decoded) and the most memory allocated at once meanwhile.
struct WatchedDecode {
    std::optional<formats::Failure> failure;
    qint64 peakBytes = 0;
};

inline WatchedDecode watchedDecode(QByteArrayView bytes) {
    AllocationWatch watch;
    auto failure = decodeFailure(bytes);
    return {std::move(failure), watch.peakBytes()};
}

// A PNG stream that claims a `width` x `height` picture of 8-bit RGB and
// holds no pixels: the signature, the IHDR chunk and an empty IDAT chunk.
inline QByteArray pngWithoutPixels(quint32 width, quint32 height) {
    const auto appendBigEndian = [](QByteArray& out, quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xff));
    };
    // A chunk: its length, type and data, and the CRC-32 (as PNG defines
    // it) of its type and data.
    const auto appendChunk = [&](QByteArray& out, const QByteArray& typeAndData) {
        quint32 crc = 0xffffffff;
        for (const char c : typeAndData) {
            crc ^= quint8(c);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ ((crc & 1) ? 0xedb88320 : 0);
        }
        appendBigEndian(out, quint32(typeAndData.size() - 4));
        out += typeAndData;
        appendBigEndian(out, ~crc);
    };
    QByteArray header("IHDR");
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += bytes({8, 2, 0, 0, 0});  // depth, colour type, compression, filter, interlace
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, header);
    appendChunk(out, "IDAT");
    return out;
}

// The picture in the file at `path`, or nothing when the loader refused it.
inline std::optional<QImage> tryLoad(const QString& path) {
    try {
        return platform::LoadPicture(path).image();
    } catch (const formats::Failure&) {
        return std::nullopt;
    }
}

}  // namespace fixtures

// The corpus of public sample files is read in place; it may be absent on a
// developer's machine, but never in continuous integration. Declares `root`.
// `root` is the name declared, which cannot be put in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define REQUIRE_CORPUS(root)                                     \
    const QString root = qEnvironmentVariable("TOLVANE_CORPUS"); \
    REQUIRE_HERE(!root.isEmpty() && QDir(root).exists(),         \
                 QStringLiteral("the sample corpus (TOLVANE_CORPUS)"))
// NOLINTEND(bugprone-macro-parentheses)

// The allocation watch needs the address sanitizer, which the test build has.
#define REQUIRE_ALLOCATION_WATCH()                       \
    REQUIRE_HERE(fixtures::AllocationWatch::available(), \
                 QStringLiteral("the address sanitizer's allocation hooks"))
