/*
 * Turns a QImage into the bytes of a Windows or OS/2 bitmap file in one of the BmpLayout variants.
 * writeBmp first prepares the image: palette layouts go through quantise to 16 or 256 colours, the
 * others become 32-bit RGB. pixelRows then lays the rows out bottom-up or top-down, and for the
 * run-length layouts it hands each row to encodeRle8Row or encodeRle4Row, which share splitRuns to
 * choose between runs and absolute blocks. Finally the header and palette are built around the
 * pixel bytes, whose size the header records, and the 14-byte file header points past them.
 */
#include "BmpWriter.h"

#include "LittleEndian.h"

#include <QHash>

#include <algorithm>

namespace demo {

namespace {

// Header sizes in bytes: the file header, the Windows info header and the OS/2 core header.
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;
constexpr int kMaxRun = 255;
// Absolute blocks shorter than this would read as escape codes.
constexpr int kMinAbsolute = 3;

// Length of the run of equal indices starting at `from`, between 1 and kMaxRun; indices 4,4,4,9
// give 3 at position 0.
int runLength(QByteArrayView indices, qsizetype from) {
    qsizetype end = from + 1;
    while (end < indices.size() && end - from < kMaxRun && indices[end] == indices[from])
        ++end;
    return int(end - from);
}

// Splits a row into encoded runs and absolute blocks; `emitRun` and
// `emitAbsolute` write them in the caller's pixel packing.
template <typename EmitRun, typename EmitAbsolute>
void splitRuns(QByteArrayView indices, EmitRun emitRun, EmitAbsolute emitAbsolute) {
    qsizetype i = 0;
    while (i < indices.size()) {
        const int run = runLength(indices, i);
        if (run >= 2) {
            emitRun(run, quint8(indices[i]));
            i += run;
            continue;
        }
        // Gather pixels until a run worth encoding starts.
        qsizetype end = i;
        // A pair of equal indices stays inside the block; only three in a row end it. For 5,7,7,9
        // the block takes all four pixels, while for 5,7,7,7 it stops after the 5.
        while (end < indices.size() && end - i < kMaxRun && runLength(indices, end) < 3)
            ++end;
        const qsizetype count = end - i;
        if (count >= kMinAbsolute) {
            emitAbsolute(indices.sliced(i, count));
        } else {
            for (qsizetype k = i; k < end; ++k)
                emitRun(1, quint8(indices[k]));
        }
        i = end;
    }
}

bool isPalette(BmpLayout layout) {
    return layout != BmpLayout::Rgb24 && layout != BmpLayout::Rgb24TopDown;
}

QByteArray pixelRows(const QImage& image, BmpLayout layout) {
    const int width = image.width();
    const int height = image.height();
    QByteArray out;
    for (int row = 0; row < height; ++row) {
        // Output row 0 is the image's last line, as bottom-up files need, except for the top-down
        // layout.
        const int y = layout == BmpLayout::Rgb24TopDown ? row : height - 1 - row;
        const uchar* line = image.constScanLine(y);
        const QByteArrayView indices(reinterpret_cast<const char*>(line), width);
        QByteArray bytes;
        switch (layout) {
            case BmpLayout::Rgb24:
            case BmpLayout::Rgb24TopDown:
                for (int x = 0; x < width; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    bytes.append(char(qBlue(pixel)));
                    bytes.append(char(qGreen(pixel)));
                    bytes.append(char(qRed(pixel)));
                }
                break;
            case BmpLayout::Palette8:
            case BmpLayout::Os2Palette8:
                bytes = indices.toByteArray();
                break;
            case BmpLayout::Palette4:
                for (int x = 0; x < width; x += 2) {
                    // Two pixels go in each byte, the left one in the high nibble, and an odd
                    // width leaves the last low nibble zero; the quantised indices are below 16,
                    // so each fits its nibble.
                    const int low = x + 1 < width ? line[x + 1] : 0;
                    bytes.append(char((line[x] << 4) | low));
                }
                break;
            case BmpLayout::Rle8:
                out += encodeRle8Row(indices);
                // Each row ends with the escape 0,0 and the last one with 0,1 (end of bitmap);
                // continue skips the four-byte padding, which encoded rows do not get.
                out += row + 1 < height ? QByteArray("\0\0", 2) : QByteArray("\0\1", 2);
                continue;
            case BmpLayout::Rle4:
                out += encodeRle4Row(indices);
                out += row + 1 < height ? QByteArray("\0\0", 2) : QByteArray("\0\1", 2);
                continue;
        }
        // Uncompressed rows are padded to a multiple of four bytes.
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        out += bytes;
    }
    return out;
}

}  // namespace

int bitsPerPixel(BmpLayout layout) {
    switch (layout) {
        case BmpLayout::Rgb24:
        case BmpLayout::Rgb24TopDown:
            return 24;
        case BmpLayout::Palette4:
        case BmpLayout::Rle4:
            return 4;
        case BmpLayout::Palette8:
        case BmpLayout::Rle8:
        case BmpLayout::Os2Palette8:
            return 8;
    }
    return 24;
}

// The most frequent colours become the table, with ties broken by colour value; Qt then maps each
// pixel to a table entry, and threshold dithering means there are no dithered mixes. An image with
// fewer distinct colours than maxColours gives a shorter table, which writeBmp pads with black.
QImage quantise(const QImage& image, int maxColours) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    QList<std::pair<int, QRgb>> ranked;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ranked.append({it.value(), it.key()});
    // Most frequent first; equal counts by colour value, so the order never
    // depends on the hash.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QList<QRgb> table;
    for (qsizetype i = 0; i < ranked.size() && i < maxColours; ++i)
        table.append(ranked[i].second);
    return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

QByteArray encodeRle8Row(QByteArrayView indices) {
    QByteArray out;
    splitRuns(
        indices,
        [&](int count, quint8 index) {
            out.append(char(count));
            out.append(char(index));
        },
        [&](QByteArrayView block) {
            // Absolute block: 0, count, then the indices; the count is at least 3, so it never
            // reads as the escapes 0,0, 0,1 or 0,2. Three pixels a,b,c give 0,3,a,b,c,0.
            out.append('\0');
            out.append(char(block.size()));
            out.append(block.data(), block.size());
            if (block.size() % 2)
                out.append('\0');  // blocks end on a 16-bit boundary
        });
    return out;
}

QByteArray encodeRle4Row(QByteArrayView indices) {
    QByteArray out;
    splitRuns(
        indices,
        [&](int count, quint8 index) {
            out.append(char(count));
            // The decoder alternates the two nibbles along a run, so repeating the index in both
            // gives one colour throughout.
            out.append(char(((index & 0x0f) << 4) | (index & 0x0f)));
        },
        [&](QByteArrayView block) {
            out.append('\0');
            out.append(char(block.size()));
            // Indices are packed two per byte, high nibble first, while the count stays in pixels:
            // five pixels take three bytes plus a pad byte.
            const qsizetype bytes = (block.size() + 1) / 2;
            for (qsizetype i = 0; i < bytes; ++i) {
                const int high = quint8(block[2 * i]) & 0x0f;
                const int low = 2 * i + 1 < block.size() ? quint8(block[2 * i + 1]) & 0x0f : 0;
                out.append(char((high << 4) | low));
            }
            if (bytes % 2)
                out.append('\0');
        });
    return out;
}

QByteArray writeBmp(const QImage& source, BmpLayout layout) {
    const int bits = bitsPerPixel(layout);
    // 1 << bits is both the colour limit and the palette size: 16 for the 4-bit layouts, 256 for
    // the 8-bit ones.
    const QImage image = isPalette(layout) ? quantise(source, 1 << bits)
                                           : source.convertToFormat(QImage::Format_RGB32);
    const bool core = layout == BmpLayout::Os2Palette8;
    const int paletteEntries = isPalette(layout) ? 1 << bits : 0;
    const QByteArray pixels = pixelRows(image, layout);

    QByteArray header;
    if (core) {
        // OS/2 core header: 16-bit width and height, no compression field, and 3-byte palette
        // entries below.
        appendLe32(header, kCoreHeaderSize);
        appendLe16(header, quint32(image.width()));
        appendLe16(header, quint32(image.height()));
        appendLe16(header, 1);
        appendLe16(header, quint32(bits));
    } else {
        quint32 compression = 0;
        // Windows compression codes: 0 uncompressed, 1 RLE8, 2 RLE4.
        if (layout == BmpLayout::Rle8)
            compression = 1;
        else if (layout == BmpLayout::Rle4)
            compression = 2;
        const qint32 height = layout == BmpLayout::Rgb24TopDown ? -image.height() : image.height();
        appendLe32(header, kInfoHeaderSize);
        appendLe32(header, quint32(image.width()));
        appendLe32(header, quint32(height));
        appendLe16(header, 1);
        appendLe16(header, quint32(bits));
        appendLe32(header, compression);
        appendLe32(header, quint32(pixels.size()));
        appendLe32(header, 2835);  // 72 dots per inch
        appendLe32(header, 2835);
        // Colours used is the full palette; the zero after it counts every colour as important.
        appendLe32(header, quint32(paletteEntries));
        appendLe32(header, 0);
    }
    // The full palette is always written, unused entries black: some readers
    // assume a full table for OS/2 files.
    for (int i = 0; i < paletteEntries; ++i) {
        const QRgb colour = i < image.colorCount() ? image.color(i) : qRgb(0, 0, 0);
        header.append(char(qBlue(colour)));
        header.append(char(qGreen(colour)));
        header.append(char(qRed(colour)));
        if (!core)
            header.append('\0');
    }

    QByteArray file("BM");
    // Pixels follow the file header, the info or core header and the palette: 54 bytes in for
    // Rgb24, 14+40+1024 = 1078 for Palette8, 14+12+768 = 794 for Os2Palette8.
    const quint32 pixelOffset = kFileHeaderSize + quint32(header.size());
    appendLe32(file, pixelOffset + quint32(pixels.size()));
    appendLe32(file, 0);
    appendLe32(file, pixelOffset);
    return file + header + pixels;
}

}  // namespace demo
