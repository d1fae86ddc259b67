#include "formats/picture/DibReader.h"

#include "formats/picture/ByteReader.h"

#include <QList>
#include <QtEndian>

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

namespace formats::picture::dib {

namespace {

// Layouts from the published bitmap format documents (BITMAPCOREHEADER,
// BITMAPINFOHEADER and its 52- and 56-byte extensions, BITMAPV4HEADER,
// BITMAPV5HEADER, and the OS/2 2.x BITMAPINFOHEADER2).
#pragma pack(push, 1)
struct CoreHeader {
    quint32 size;
    quint16 width;
    quint16 height;
    quint16 planes;
    quint16 bitCount;
};
static_assert(sizeof(CoreHeader) == 12);

// The fields every longer header shares, up to the alpha mask. OS/2 2.x
// headers stop anywhere from 16 bytes on and use bytes 40-63 for other things;
// Windows headers of 52 bytes and more hold the masks here.
struct InfoHeader {
    quint32 size;
    qint32 width;
    qint32 height;
    quint16 planes;
    quint16 bitCount;
    quint32 compression;
    quint32 sizeImage;
    qint32 xPelsPerMeter;
    qint32 yPelsPerMeter;
    quint32 clrUsed;
    quint32 clrImportant;
    quint32 redMask;
    quint32 greenMask;
    quint32 blueMask;
    quint32 alphaMask;
};
static_assert(sizeof(InfoHeader) == 56);
#pragma pack(pop)

constexpr quint32 kCoreHeaderSize = 12;
constexpr quint32 kInfoHeaderSize = 40;
constexpr quint32 kRgbMasksHeaderSize = 52;
constexpr quint32 kAlphaMaskHeaderSize = 56;
constexpr quint32 kOs2MinHeaderSize = 16;
constexpr quint32 kOs2MaxHeaderSize = 64;
constexpr quint32 kV4HeaderSize = 108;
constexpr quint32 kV5HeaderSize = 124;

enum Compression : quint32 {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,  // Huffman 1D in OS/2 headers
    kJpeg = 4,       // RLE24 in OS/2 headers
    kPng = 5,
    kAlphaBitFields = 6,
};

constexpr int kMaxPaletteEntries = 256;

// From how many pixels on a 16-bit picture is decoded through a table of
// every possible pixel (65536 entries) rather than through its channels.
constexpr qint64 kWholePixelTableFrom = 65536;

// A run-length image can describe many pixels with few bytes, and skipped
// pixels cost nothing in the file at all. A real file still holds at least a
// couple of bytes per 255 pixels, or per row for the end-of-line codes, so a
// picture far larger than that is a file lying about its size.
constexpr qint64 kRlePixelsPerByte = 1024;
constexpr qint64 kRleFreePixels = qint64(1) << 20;

struct Header {
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = kRgb;
    quint32 clrUsed = 0;
    quint32 sizeImage = 0;
    bool core = false;
    bool os2 = false;
    quint32 headerSize = 0;
    std::array<quint32, 4> masks{};  // red, green, blue, alpha
    bool hasMasks = false;
    qint64 masksAfterHeader = 0;  // bytes of masks that follow a 40-byte header
};

Result<Header> readHeader(const ByteReader& reader, qint64 offset) {
    const Error cutShort = badData(QStringLiteral("the bitmap header is cut short"));
    const auto size = reader.u32(offset);
    if (!size)
        return cutShort;
    Header h;
    h.headerSize = *size;
    if (*size == kCoreHeaderSize) {
        const auto core = reader.read<CoreHeader>(offset);
        if (!core)
            return cutShort;
        h.core = true;
        h.width = core->width;
        h.height = core->height;
        h.bitCount = core->bitCount;
        return h;
    }
    const bool os2 = *size >= kOs2MinHeaderSize && *size <= kOs2MaxHeaderSize &&
                     *size != kInfoHeaderSize && *size != kRgbMasksHeaderSize &&
                     *size != kAlphaMaskHeaderSize;
    const bool windows = *size == kInfoHeaderSize || *size == kRgbMasksHeaderSize ||
                         *size == kAlphaMaskHeaderSize || *size == kV4HeaderSize ||
                         *size == kV5HeaderSize;
    if (!os2 && !windows)
        return badData(QStringLiteral("unknown bitmap header size %1").arg(*size));
    if (!reader.contains(offset, *size))
        return cutShort;
    const auto info = reader.readPadded<InfoHeader>(offset, *size);
    h.os2 = os2;
    h.width = info.width;
    // Widened before negating, so that the most negative height has a size.
    h.topDown = info.height < 0;
    h.height = h.topDown ? -qint64(info.height) : qint64(info.height);
    h.bitCount = info.bitCount;
    h.compression = info.compression;
    h.clrUsed = info.clrUsed;
    h.sizeImage = info.sizeImage;
    if (os2 && (h.compression == kBitFields || h.compression == kJpeg))
        return badData(
            QStringLiteral("OS/2 Huffman and 24-bit run-length bitmaps are not supported"));
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        h.hasMasks = true;
        if (*size >= kRgbMasksHeaderSize) {
            h.masks = {info.redMask, info.greenMask, info.blueMask,
                       *size >= kAlphaMaskHeaderSize ? info.alphaMask : 0};
        } else {
            const qint64 count = h.compression == kAlphaBitFields ? 4 : 3;
            for (qint64 i = 0; i < count; ++i) {
                const auto mask = reader.u32(offset + *size + 4 * i);
                if (!mask)
                    return badData(QStringLiteral("the bitmap's colour masks are cut short"));
                h.masks[size_t(i)] = *mask;
            }
            h.masksAfterHeader = 4 * count;
        }
    } else if (*size >= kV4HeaderSize && h.compression == kRgb && h.bitCount == 32) {
        // A V4 or V5 header may give an alpha mask even for plain pixels.
        h.masks = {0x00ff0000, 0x0000ff00, 0x000000ff, info.alphaMask};
        h.hasMasks = info.alphaMask != 0;
    }
    return h;
}

// One colour channel of a bit-field pixel, scaled to 8 bits so that a full
// 5-bit value is 0xff and not 0xf8. Channels of up to 16 bits are scaled
// through a table made once per picture, so that no pixel costs a division;
// an empty mask gives `absent` for every pixel.
class Channel {
public:
    explicit Channel(quint32 mask, quint8 absent = 0) : m_mask(mask) {
        if (mask == 0) {
            m_table = {absent};
            return;
        }
        m_shift = std::countr_zero(mask);
        m_bits = int(std::bit_width(mask >> m_shift));
        if (m_bits <= kMaxTableBits) {
            m_table.resize(size_t(1) << m_bits);
            for (size_t value = 0; value < m_table.size(); ++value)
                m_table[value] = scale(value);
        }
    }

    bool tabled() const { return !m_table.empty(); }

    // A tabled channel's table, held apart from the channel so that the
    // compiler keeps it in registers through a row.
    struct Lookup {
        const quint8* table;
        quint32 mask;
        int shift;
        quint8 operator()(quint32 pixel) const { return table[(pixel & mask) >> shift]; }
    };
    Lookup lookup() const { return {m_table.data(), m_mask, m_shift}; }

    quint32 operator()(quint32 pixel) const {
        return tabled() ? lookup()(pixel) : scale((pixel & m_mask) >> m_shift);
    }

private:
    static constexpr int kMaxTableBits = 16;

    quint8 scale(quint64 value) const {
        if (m_bits == 8)
            return quint8(value);
        const quint64 max = (quint64(1) << m_bits) - 1;
        return quint8((value * 255 + max / 2) / max);
    }

    quint32 m_mask = 0;
    int m_shift = 0;
    int m_bits = 0;
    std::vector<quint8> m_table;
};

// A new image whose pixels the decoder sets; null when there is no memory for it.
QImage newImage(qint64 width, qint64 height, QImage::Format format) {
    return QImage(int(width), int(height), format);
}

// A little-endian word of the pixel data; the rows need not be aligned.
quint32 loadU32(const uchar* p) {
    quint32 value = 0;
    std::memcpy(&value, p, sizeof value);
    return qFromLittleEndian(value);
}

// The palette padded with black to 256 entries, so that any index of up to
// 8 bits picks a colour without a check.
std::array<QRgb, kMaxPaletteEntries> fullPalette(const QList<QRgb>& palette) {
    std::array<QRgb, kMaxPaletteEntries> colours{};
    colours.fill(qRgb(0, 0, 0));
    std::copy_n(palette.cbegin(), std::min<qsizetype>(palette.size(), kMaxPaletteEntries),
                colours.begin());
    return colours;
}

// One row of 1, 2 or 4-bit indices, the leftmost pixel in a byte's highest
// bits, unpacked to one byte each: whole bytes first, then the few pixels of
// the last byte, so that no pixel costs a division.
void unpackIndices(const uchar* src, int width, int bitsPerPixel, uchar* dst) {
    const int perByte = 8 / bitsPerPixel;
    const int mask = (1 << bitsPerPixel) - 1;
    const int whole = width / perByte;
    if (bitsPerPixel == 4) {
        for (int i = 0; i < whole; ++i) {
            dst[2 * i] = uchar(src[i] >> 4);
            dst[2 * i + 1] = uchar(src[i] & 0x0f);
        }
    } else {
        for (int i = 0; i < whole; ++i) {
            const int byte = src[i];
            for (int k = 0; k < perByte; ++k)
                dst[perByte * i + k] = uchar((byte >> (8 - bitsPerPixel * (k + 1))) & mask);
        }
    }
    for (int x = whole * perByte, k = 0; x < width; ++x, ++k)
        dst[x] = uchar((src[whole] >> (8 - bitsPerPixel * (k + 1))) & mask);
}

// Index runs: counted runs of one index, absolute runs of several, and the
// escapes for end of line, end of bitmap and a jump ahead. Rows run
// bottom-up. Indices go to `indices`; `written` (same layout), when given,
// marks each pixel a run reaches. Returns how many were reached: positions
// only move right and up, so no pixel is counted twice. Data that ends
// before the end of bitmap and before the last row is an error: the file was
// cut short (or is still being written), and a part of it is no picture to
// show.
Result<qint64> decodeRle(const ByteReader& bits, bool fourBit, QImage& indices, QImage* written) {
    const Error cutShort =
        badData(QStringLiteral("the run-length data ends before the end of the picture"));
    const qint64 width = indices.width();
    const qint64 height = indices.height();
    uchar* const pixels = indices.bits();
    uchar* const marks = written ? written->bits() : nullptr;
    const qint64 bytesPerLine = indices.bytesPerLine();
    qint64 x = 0;
    qint64 y = 0;  // counted from the bottom
    qint64 p = 0;
    qint64 count = 0;
    // Only called while y < height and with x + n <= width.
    const auto span = [&](qint64 n) {
        const qint64 offset = (height - 1 - y) * bytesPerLine + x;
        if (marks)
            std::memset(marks + offset, 1, size_t(n));
        count += n;
        return pixels + offset;
    };
    while (y < height) {
        const auto length = bits.u8(p);
        const auto value = bits.u8(p + 1);
        if (!length || !value)
            return cutShort;
        p += 2;
        if (*length > 0) {
            // A run longer than what is left of the row is cut at its end.
            const qint64 n = qMin<qint64>(*length, qMax<qint64>(0, width - x));
            if (n > 0) {
                uchar* out = span(n);
                const uchar high = fourBit ? uchar(*value >> 4) : *value;
                const uchar low = fourBit ? uchar(*value & 0x0f) : *value;
                if (high == low) {
                    std::memset(out, high, size_t(n));
                } else {
                    // Two indices taking turns.
                    for (qint64 i = 0; i + 1 < n; i += 2) {
                        out[i] = high;
                        out[i + 1] = low;
                    }
                    if (n & 1)
                        out[n - 1] = high;
                }
            }
            x += *length;
            continue;
        }
        switch (*value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return count;
            case 2: {  // jump right and up
                const auto dx = bits.u8(p);
                const auto dy = bits.u8(p + 1);
                if (!dx || !dy)
                    return cutShort;
                p += 2;
                x += *dx;
                y += *dy;
                break;
            }
            default: {  // absolute run, padded to a 16-bit boundary
                const int n = *value;
                const qint64 bytes = fourBit ? (n + 1) / 2 : n;
                const auto run = bits.slice(p, bytes);
                if (!run)
                    return cutShort;
                const qint64 shown = qMin<qint64>(n, qMax<qint64>(0, width - x));
                if (shown > 0) {
                    uchar* out = span(shown);
                    const auto* in = reinterpret_cast<const uchar*>(run->data());
                    if (fourBit)
                        unpackIndices(in, int(shown), 4, out);
                    else
                        std::memcpy(out, in, size_t(shown));
                }
                x += n;
                p += bytes + (bytes & 1);
                break;
            }
        }
    }
    return count;
}

// Pixel rows of 1 to 32 bits into an ARGB image, every pixel written. Rows
// are padded to 32 bits.
void decodeRows(const uchar* data, qint64 stride, const Header& h, const QList<QRgb>& palette,
                bool useAlpha, QImage& image) {
    const int width = image.width();
    const int height = image.height();
    std::array<quint32, 4> masks = h.masks;
    if (!h.hasMasks) {
        if (h.bitCount == 16)
            masks = {0x7c00, 0x03e0, 0x001f, 0};
        else
            masks = {0x00ff0000, 0x0000ff00, 0x000000ff, useAlpha ? 0xff000000 : 0};
    }
    const bool hasAlpha = masks[3] != 0;
    // Blue, green and red bytes in the order of the picture's own pixels,
    // with the alpha byte, if any, where the picture keeps it.
    const bool plain32 = h.bitCount == 32 && masks[0] == 0x00ff0000 && masks[1] == 0x0000ff00 &&
                         masks[2] == 0x000000ff && (masks[3] == 0 || masks[3] == 0xff000000);
    const bool bitFields = (h.bitCount == 16 || h.bitCount == 32) && !plain32;
    std::optional<std::array<Channel, 4>> channels;
    if (bitFields)
        channels.emplace(std::array<Channel, 4>{Channel(masks[0]), Channel(masks[1]),
                                                Channel(masks[2]), Channel(masks[3], 255)});
    // A large 16-bit picture is cheaper through one table of every pixel
    // value than through its channels' tables.
    std::vector<QRgb> wholePixels;
    if (h.bitCount == 16 && qint64(width) * height >= kWholePixelTableFrom) {
        // Masks of a 16-bit picture have at most 16 bits: every channel is tabled.
        const auto& [red, green, blue, alpha] = *channels;
        const Channel::Lookup rl = red.lookup(), gl = green.lookup(), bl = blue.lookup(),
                              al = alpha.lookup();
        wholePixels.resize(size_t(1) << 16);
        for (quint32 v = 0; v < wholePixels.size(); ++v)
            wholePixels[v] = (quint32(al(v)) << 24) | (quint32(rl(v)) << 16) |
                             (quint32(gl(v)) << 8) | quint32(bl(v));
    }
    const std::array<QRgb, kMaxPaletteEntries> colours =
        h.bitCount <= 8 ? fullPalette(palette) : std::array<QRgb, kMaxPaletteEntries>{};
    std::vector<uchar> indices(h.bitCount < 8 ? size_t(width) : 0);

    for (int r = 0; r < height; ++r) {
        const uchar* src = data + stride * r;
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(h.topDown ? r : height - 1 - r));
        switch (h.bitCount) {
            case 1:
            case 2:
            case 4:
                unpackIndices(src, width, h.bitCount, indices.data());
                for (int x = 0; x < width; ++x)
                    dst[x] = colours[indices[size_t(x)]];
                break;
            case 8:
                for (int x = 0; x < width; ++x)
                    dst[x] = colours[src[x]];
                break;
            case 24: {
                // Four pixels from the three words that hold them, then the
                // last few one at a time.
                int x = 0;
                for (; x + 4 <= width; x += 4, src += 12) {
                    const quint32 a = loadU32(src);
                    const quint32 b = loadU32(src + 4);
                    const quint32 c = loadU32(src + 8);
                    dst[x] = 0xff000000u | a;
                    dst[x + 1] = 0xff000000u | (a >> 24) | (b << 8);
                    dst[x + 2] = 0xff000000u | (b >> 16) | (c << 16);
                    dst[x + 3] = 0xff000000u | (c >> 8);
                }
                for (; x < width; ++x, src += 3)
                    dst[x] = 0xff000000u | (quint32(src[2]) << 16) | (quint32(src[1]) << 8) |
                             quint32(src[0]);
                break;
            }
            case 32:
                if (plain32) {
                    // The bytes are already those of an ARGB pixel.
                    const quint32 opaque = hasAlpha ? 0 : 0xff000000u;
                    for (int x = 0; x < width; ++x, src += 4)
                        dst[x] = loadU32(src) | opaque;
                    break;
                }
                [[fallthrough]];
            case 16: {
                const auto& [red, green, blue, alpha] = *channels;
                const int bytes = h.bitCount / 8;
                if (!wholePixels.empty()) {
                    const QRgb* table = wholePixels.data();
                    for (int x = 0; x < width; ++x, src += 2)
                        dst[x] = table[src[0] | (src[1] << 8)];
                    break;
                }
                if (red.tabled() && green.tabled() && blue.tabled() && alpha.tabled()) {
                    const Channel::Lookup rl = red.lookup(), gl = green.lookup(),
                                          bl = blue.lookup(), al = alpha.lookup();
                    for (int x = 0; x < width; ++x, src += bytes) {
                        const quint32 v =
                            bytes == 2 ? quint32(src[0] | (src[1] << 8)) : loadU32(src);
                        dst[x] = (quint32(al(v)) << 24) | (quint32(rl(v)) << 16) |
                                 (quint32(gl(v)) << 8) | quint32(bl(v));
                    }
                    break;
                }
                for (int x = 0; x < width; ++x, src += bytes) {
                    const quint32 v = bytes == 2 ? quint32(src[0] | (src[1] << 8)) : loadU32(src);
                    dst[x] = qRgba(int(red(v)), int(green(v)), int(blue(v)), int(alpha(v)));
                }
                break;
            }
            default:
                break;
        }
    }
}

// Rows of 1 to 8 bits as a paletted image: two-colour pictures as one bit a
// pixel (QImage::Format_Mono, whose rows are the file's own rows), the
// others as one byte a pixel. Indices past the palette's end show black, as
// the palette is padded with it.
QImage indexedImage(const uchar* data, qint64 stride, const Header& h, const QList<QRgb>& palette) {
    const int bpp = h.bitCount;
    QImage image =
        newImage(h.width, h.height, bpp == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    QList<QRgb> table = palette;
    table.resize(bpp == 1 ? 2 : kMaxPaletteEntries, qRgb(0, 0, 0));
    image.setColorTable(table);
    const int width = image.width();
    const int height = image.height();
    uchar* const pixels = image.bits();
    const qint64 bytesPerLine = image.bytesPerLine();
    for (int r = 0; r < height; ++r) {
        const uchar* src = data + stride * r;
        uchar* dst = pixels + bytesPerLine * (h.topDown ? r : height - 1 - r);
        if (bpp == 8)
            std::memcpy(dst, src, size_t(width));
        else if (bpp == 1)
            std::memcpy(dst, src, size_t(width + 7) / 8);
        else
            unpackIndices(src, width, bpp, dst);
    }
    return image;
}

// The size was within the caps, but the memory for it could not be had.
Error outOfMemory() {
    return refused(QStringLiteral("out of memory for the picture"));
}

bool allAlphaZero(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0)
                return false;
        }
    }
    return true;
}

void setOpaque(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xff000000u;
    }
}

// The AND mask: one bit per pixel, rows bottom-up and padded to 32 bits; a set
// bit lets the background show through.
void applyAndMask(QByteArrayView mask, qint64 maskStride, QImage& image) {
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* bits =
            reinterpret_cast<const uchar*>(mask.data()) + (height - 1 - y) * maskStride;
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((bits[x / 8] >> (7 - x % 8)) & 1)
                row[x] = qRgba(0, 0, 0, 0);
        }
    }
}

}  // namespace

Result<Measure> measure(const Source& source) {
    TRY(const Header h, readHeader(ByteReader(source.data), source.headerOffset));
    return Measure{h.width, source.icon ? h.height / 2 : h.height, h.bitCount};
}

Result<QImage> decode(const Source& source) {
    const ByteReader reader(source.data);
    TRY(Header h, readHeader(reader, source.headerOffset));
    if (source.icon)
        h.height /= 2;
    TRY_VOID(checkDimensions(h.width, h.height));

    const bool embedded = h.compression == kJpeg || h.compression == kPng;
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    switch (h.compression) {
        case kRgb:
            if (h.bitCount != 1 && h.bitCount != 2 && h.bitCount != 4 && h.bitCount != 8 &&
                h.bitCount != 16 && h.bitCount != 24 && h.bitCount != 32) {
                return badData(QStringLiteral("unsupported bit depth %1").arg(h.bitCount));
            }
            break;
        case kRle8:
        case kRle4:
            if (h.bitCount != (h.compression == kRle8 ? 8 : 4))
                return badData(QStringLiteral("run-length bit depth mismatch"));
            if (h.topDown)
                return badData(QStringLiteral("run-length bitmaps cannot be top-down"));
            break;
        case kBitFields:
        case kAlphaBitFields:
            if (h.bitCount != 16 && h.bitCount != 32)
                return badData(QStringLiteral("bit fields need 16 or 32 bits"));
            break;
        case kJpeg:
        case kPng:
            break;
        default:
            return badData(QStringLiteral("unsupported bitmap compression %1").arg(h.compression));
    }

    // The palette follows the header and any masks after it. Paletted images
    // hold clrUsed entries, or as many as the depth allows when that is zero;
    // others may carry an optimisation palette that we step over.
    const qint64 paletteStart = source.headerOffset + h.headerSize + h.masksAfterHeader;
    const qint64 entrySize = h.core ? 3 : 4;
    qint64 declaredEntries = 0;
    if (h.bitCount <= 8 && !embedded)
        declaredEntries = (!h.core && h.clrUsed) ? qint64(h.clrUsed) : (qint64(1) << h.bitCount);
    else if (!h.core)
        declaredEntries = h.clrUsed;
    qint64 bitsOffset = 0;
    if (source.bitsOffset) {
        bitsOffset = *source.bitsOffset;
    } else {
        // clrUsed is at most 2^32 and the offset was checked, so this fits.
        bitsOffset = paletteStart + declaredEntries * entrySize;
    }
    if (bitsOffset < 0 || bitsOffset > reader.size())
        return badData(QStringLiteral("the pixel data lies outside the file"));

    QList<QRgb> palette;
    if (h.bitCount <= 8 && !embedded) {
        // A short palette (room for fewer entries before the pixels) is read
        // as far as it goes; a long one gives its first 256 entries. Missing
        // entries are black.
        qint64 entries = qMin<qint64>(declaredEntries, kMaxPaletteEntries);
        if (bitsOffset >= paletteStart)
            entries = qMin(entries, (bitsOffset - paletteStart) / entrySize);
        palette.reserve(entries);
        for (qint64 i = 0; i < entries; ++i) {
            const auto bgr = reader.slice(paletteStart + i * entrySize, 3);
            if (!bgr)
                break;
            const auto* c = reinterpret_cast<const uchar*>(bgr->data());
            palette.append(qRgb(c[2], c[1], c[0]));
        }
    }

    const qint64 available = reader.size() - bitsOffset;
    if (embedded) {
        const qint64 length =
            (h.sizeImage > 0 && h.sizeImage <= available) ? qint64(h.sizeImage) : available;
        TRY(const QImage image, decodeWithQt(source.data.sliced(bitsOffset, length),
                                             h.compression == kJpeg ? "jpeg" : "png"));
        return image.convertToFormat(QImage::Format_ARGB32);
    }

    if (rle) {
        if (h.width * h.height > kRleFreePixels + available * kRlePixelsPerByte)
            return badData(
                QStringLiteral("the run-length data is far too short for the picture's size"));
        QImage indices = newImage(h.width, h.height, QImage::Format_Indexed8);
        if (indices.isNull())
            return outOfMemory();
        QList<QRgb> table = palette;
        table.resize(kMaxPaletteEntries, qRgb(0, 0, 0));
        indices.setColorTable(table);
        const ByteReader runs(source.data.sliced(bitsOffset));
        const bool fourBit = h.compression == kRle4;
        // Most pictures have every pixel written: they are decoded once, into
        // an image that need not be cleared first, and stay paletted.
        TRY(const qint64 reached, decodeRle(runs, fourBit, indices, nullptr));
        if (reached == h.width * h.height)
            return indices;
        // Pixels that were skipped over are transparent: decoded again,
        // marking what the runs reach.
        QImage written(int(h.width), int(h.height), QImage::Format_Grayscale8);
        if (written.isNull())
            return outOfMemory();
        indices.fill(0);
        written.fill(0);
        TRY_VOID(decodeRle(runs, fourBit, indices, &written));
        QImage image = indices.convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            return outOfMemory();
        for (int y = 0; y < image.height(); ++y) {
            const uchar* marks = written.constScanLine(y);
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (!marks[x])
                    row[x] = qRgba(0, 0, 0, 0);
            }
        }
        return image;
    }

    // Uncompressed rows. Width and height are capped and the depth is at most
    // 32, so none of these products can overflow.
    const qint64 stride = (h.width * h.bitCount + 31) / 32 * 4;
    const qint64 lastRow = (h.width * h.bitCount + 7) / 8;
    if (stride * (h.height - 1) + lastRow > available)
        return badData(QStringLiteral("the pixel data is cut short"));
    const uchar* const rows = reinterpret_cast<const uchar*>(source.data.data()) + bitsOffset;
    if (h.bitCount <= 8 && !source.icon) {
        // Paletted pictures stay paletted: a quarter of the memory, and rows
        // of 8 bits are copied as they are.
        QImage indexed = indexedImage(rows, stride, h, palette);
        if (indexed.isNull())
            return outOfMemory();
        return indexed;
    }
    const bool iconAlpha = source.icon && h.bitCount == 32;
    // Every pixel is written below, so the image is not filled first.
    QImage image = newImage(h.width, h.height, QImage::Format_ARGB32);
    if (image.isNull())
        return outOfMemory();
    decodeRows(rows, stride, h, palette, iconAlpha, image);

    const bool hasAlpha = iconAlpha || (h.hasMasks && h.masks[3] != 0);
    // An alpha channel that is zero everywhere was written by a program that
    // did not mean it; show the pixels (or, for icons, use the mask).
    const bool alphaUsed = hasAlpha && !allAlphaZero(image);
    if (hasAlpha && !alphaUsed)
        setOpaque(image);
    if (source.icon && !alphaUsed) {
        // The mask is the rest of the image's data: without it the picture
        // would show opaque where it is meant to be clear.
        const qint64 maskStride = (h.width + 31) / 32 * 4;
        const auto mask = reader.slice(bitsOffset + stride * h.height, maskStride * h.height);
        if (!mask)
            return badData(QStringLiteral("the icon's mask is cut short"));
        applyAndMask(*mask, maskStride, image);
    }
    return image;
}

}  // namespace formats::picture::dib
