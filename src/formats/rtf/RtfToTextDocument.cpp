#include "formats/rtf/RtfToTextDocument.h"

#include "formats/Failure.h"
#include "formats/picture/Picture.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextOption>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace formats::rtf {

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr int kMaxPictureSide = 16384;

// Little-endian reads from picture data; every read checks that it fits.
class LittleEndianReader {
public:
    explicit LittleEndianReader(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<std::uint32_t> u32(qsizetype at) const {
        if (at < 0 || at > m_bytes.size() - 4)
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(m_bytes[at + i]);
        return value;
    }

    std::optional<std::uint16_t> u16(qsizetype at) const {
        if (at < 0 || at > m_bytes.size() - 2)
            return std::nullopt;
        return static_cast<std::uint16_t>(static_cast<unsigned char>(m_bytes[at]) |
                                          (static_cast<unsigned char>(m_bytes[at + 1]) << 8));
    }

private:
    QByteArrayView m_bytes;
};

void appendLe(QByteArray& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A device-independent bitmap in RTF lacks the 14-byte file header that image
// readers expect; the header's one non-trivial field is where the pixels
// start, after the info header, the colour masks and the palette.
QImage decodeDib(const QByteArray& data) {
    const LittleEndianReader in(data);
    const auto headerSize = in.u32(0);
    if (!headerSize || *headerSize < 12 || *headerSize > static_cast<std::uint32_t>(data.size()))
        return {};
    std::uint64_t paletteBytes = 0;
    std::uint64_t maskBytes = 0;
    if (*headerSize == 12) {
        const auto bitCount = in.u16(10);
        if (!bitCount)
            return {};
        if (*bitCount <= 8)
            paletteBytes = (std::uint64_t{1} << *bitCount) * 3;
    } else {
        const auto bitCount = in.u16(14);
        const auto compression = in.u32(16);
        const auto coloursUsed = in.u32(32);
        if (!bitCount || !compression || !coloursUsed)
            return {};
        std::uint64_t colours = *coloursUsed;
        if (colours == 0 && *bitCount <= 8)
            colours = std::uint64_t{1} << *bitCount;
        paletteBytes = colours * 4;
        // With the plain 40-byte header, bit-field masks follow it.
        if (*headerSize == 40 && *compression == 3)
            maskBytes = 12;
        else if (*headerSize == 40 && *compression == 6)
            maskBytes = 16;
    }
    const std::uint64_t pixelOffset = 14 + std::uint64_t{*headerSize} + maskBytes + paletteBytes;
    const std::uint64_t fileSize = 14 + static_cast<std::uint64_t>(data.size());
    if (pixelOffset > fileSize || fileSize > 0xFFFFFFFFu)
        return {};
    QByteArray file;
    file.reserve(static_cast<qsizetype>(fileSize));
    file.append("BM");
    appendLe(file, static_cast<std::uint32_t>(fileSize), 4);
    appendLe(file, 0, 4);
    appendLe(file, static_cast<std::uint32_t>(pixelOffset), 4);
    file.append(data);
    return QImage::fromData(file, "BMP");
}

// A device-dependent bitmap is bare rows, top row first, described only by
// the picture's width, height, bits per pixel and bytes per row. Monochrome
// and true-colour rows are understood; palette depths need the device's
// palette, which the file does not carry.
QImage decodeDdb(const RtfPicture& picture) {
    const int width = picture.width;
    const int height = picture.height;
    const int bits = picture.bitsPerPixel;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return {};
    if (bits != 1 && bits != 24 && bits != 32)
        return {};
    const std::int64_t rowBytesNeeded = (std::int64_t{width} * bits + 7) / 8;
    std::int64_t stride = picture.bytesPerRow;
    if (stride == 0)
        stride = (rowBytesNeeded + 1) / 2 * 2;  // Rows of device bitmaps are word-aligned.
    if (stride < rowBytesNeeded || stride * height > picture.data.size())
        return {};
    QImage image(width, height, bits == 1 ? QImage::Format_Mono : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    if (bits == 1)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const auto* rows = reinterpret_cast<const unsigned char*>(picture.data.constData());
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rows + stride * y;
        if (bits == 1) {
            std::copy_n(row, rowBytesNeeded, image.scanLine(y));
            continue;
        }
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int step = bits / 8;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + std::int64_t{x} * step;
            target[x] = qRgb(p[2], p[1], p[0]);
        }
    }
    return image;
}

bool isMetafile(RtfPictureType type) {
    return type == RtfPictureType::WindowsMetafile || type == RtfPictureType::EnhancedMetafile;
}

// A metafile goes through the program's picture loader, which renders it at
// its own size with transparency where nothing was drawn.
QImage decodeMetafile(const QByteArray& bytes) {
    try {
        return formats::decodePicture(bytes).image();
    } catch (const Failure&) {
        return {};
    }
}

// One side in pixels: the goal size if given, else the bitmap's own size,
// scaled by the picture's percentage.
double displaySide(int goalTwips, int ownPixels, int decodedPixels, int scalePercent) {
    double twips = goalTwips;
    if (twips <= 0)
        twips = (ownPixels > 0 ? ownPixels : decodedPixels) * kTwipsPerPixel;
    if (scalePercent > 0)
        twips = twips * scalePercent / 100.0;
    return std::clamp(std::round(twips / kTwipsPerPixel), 1.0, double{kMaxPictureSide});
}

QTextCharFormat charFormat(const RtfDocument& document, const RtfCharFormat& format) {
    QTextCharFormat result;
    const int fontNumber = format.font < 0 ? document.defaultFont : format.font;
    const auto font = document.fonts.constFind(fontNumber);
    if (font != document.fonts.cend() && !font->family.isEmpty())
        result.setFontFamilies(QStringList{font->family});
    result.setFontPointSize(format.halfPoints / 2.0);
    result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    result.setFontItalic(format.italic);
    result.setFontUnderline(format.underline);
    result.setFontStrikeOut(format.strike);
    if (format.colour >= 0 && format.colour < document.colours.size()) {
        const RtfColour& colour = document.colours[format.colour];
        if (!colour.automatic)
            result.setForeground(QColor(colour.red, colour.green, colour.blue));
    }
    switch (format.position) {
        case VerticalPosition::Superscript:
            result.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            break;
        case VerticalPosition::Subscript:
            result.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            break;
        case VerticalPosition::Normal:
            break;
    }
    return result;
}

QTextBlockFormat blockFormat(const RtfParagraphFormat& format) {
    QTextBlockFormat result;
    switch (format.alignment) {
        case RtfAlignment::Left:
            result.setAlignment(Qt::AlignLeft);
            break;
        case RtfAlignment::Centre:
            result.setAlignment(Qt::AlignHCenter);
            break;
        case RtfAlignment::Right:
            result.setAlignment(Qt::AlignRight);
            break;
        case RtfAlignment::Justify:
            result.setAlignment(Qt::AlignJustify);
            break;
    }
    result.setLeftMargin(format.leftIndent / kTwipsPerPixel);
    result.setRightMargin(format.rightIndent / kTwipsPerPixel);
    result.setTextIndent(format.firstLineIndent / kTwipsPerPixel);
    result.setTopMargin(format.spaceBefore / kTwipsPerPixel);
    result.setBottomMargin(format.spaceAfter / kTwipsPerPixel);
    if (!format.tabStops.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        for (int stop : format.tabStops)
            tabs.append(QTextOption::Tab(stop / kTwipsPerPixel, QTextOption::LeftTab));
        result.setTabPositions(tabs);
    }
    return result;
}

}  // namespace

QImage decodeRtfPicture(const RtfPicture& picture) {
    switch (picture.type) {
        case RtfPictureType::Png:
            return QImage::fromData(picture.data, "PNG");
        case RtfPictureType::Jpeg:
            return QImage::fromData(picture.data, "JPEG");
        case RtfPictureType::DeviceIndependentBitmap:
            return decodeDib(picture.data);
        case RtfPictureType::DeviceDependentBitmap:
            return decodeDdb(picture);
        case RtfPictureType::WindowsMetafile:
        case RtfPictureType::EnhancedMetafile:
            return decodeMetafile(picture.data);
        case RtfPictureType::Unknown:
            break;
    }
    return {};
}

void toTextDocument(const RtfDocument& document, QTextDocument& target) {
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    for (qsizetype p = 0; p < document.paragraphs.size(); ++p) {
        const RtfParagraph& paragraph = document.paragraphs[p];
        if (p == 0)
            cursor.setBlockFormat(blockFormat(paragraph.format));
        else
            cursor.insertBlock(blockFormat(paragraph.format));
        for (const RtfRun& run : paragraph.runs) {
            if (run.picture < 0) {
                cursor.insertText(run.text, charFormat(document, run.format));
                continue;
            }
            if (run.picture >= document.pictures.size())
                continue;
            const RtfPicture& picture = document.pictures[run.picture];
            const QImage image = decodeRtfPicture(picture);
            if (image.isNull())
                continue;
            const QString name = QStringLiteral("rtfpicture:%1").arg(run.picture);
            target.addResource(QTextDocument::ImageResource, QUrl(name), image);
            QTextImageFormat format;
            format.setName(name);
            // A metafile's own width and height are extents in its mapping
            // units, not pixels: without a goal size its rendered size counts.
            const bool metafile = isMetafile(picture.type);
            format.setWidth(displaySide(picture.goalWidth, metafile ? 0 : picture.width,
                                        image.width(), picture.scaleX));
            format.setHeight(displaySide(picture.goalHeight, metafile ? 0 : picture.height,
                                         image.height(), picture.scaleY));
            cursor.insertImage(format);
        }
    }
    cursor.endEditBlock();
}

}  // namespace formats::rtf
