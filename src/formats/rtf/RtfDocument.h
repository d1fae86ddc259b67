#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>

namespace formats::rtf {

// A font table entry. codePage is what its text bytes are decoded with; 0 means
// the document's code page.
struct RtfFont {
    QString family;
    int charset = -1;
    int codePage = 0;
};

// A colour table entry. The automatic entry (usually index 0) means "the
// default text colour" and carries no RGB value.
struct RtfColour {
    bool automatic = true;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

enum class VerticalPosition : std::uint8_t { Normal, Superscript, Subscript };

// Character formatting as a run carries it. font is a font table number, -1
// for the document's default font; colour indexes the colour table.
struct RtfCharFormat {
    int font = -1;
    int halfPoints = 24;
    int colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    VerticalPosition position = VerticalPosition::Normal;

    bool operator==(const RtfCharFormat&) const = default;
};

enum class RtfAlignment : std::uint8_t { Left, Centre, Right, Justify };

// Paragraph formatting. Lengths are in twips (1/1440 inch).
struct RtfParagraphFormat {
    RtfAlignment alignment = RtfAlignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    QList<int> tabStops;

    bool operator==(const RtfParagraphFormat&) const = default;
};

enum class RtfPictureType : std::uint8_t {
    Png,
    Jpeg,
    DeviceIndependentBitmap,  // BITMAPINFOHEADER, palette and bits, no file header
    DeviceDependentBitmap,    // raw rows described by the bitmap fields below
    WindowsMetafile,
    EnhancedMetafile,
    Unknown,
};

// An embedded picture with its raw bytes. Sizes: width and height are the
// picture's own size (pixels for bitmaps, 0.01 mm for metafiles); the goal
// sizes are the wanted display size in twips, 0 when the writer gave none;
// scales are percentages applied to the goal size.
struct RtfPicture {
    RtfPictureType type = RtfPictureType::Unknown;
    QByteArray data;
    int width = 0;
    int height = 0;
    int goalWidth = 0;
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
    // Only for device-dependent bitmaps.
    int bitsPerPixel = 1;
    int bytesPerRow = 0;
};

// A stretch of text with one format, or a picture (picture >= 0 indexes
// RtfDocument::pictures and text is empty). Text uses '\t' for tabs and
// QChar::LineSeparator for line breaks inside a paragraph.
struct RtfRun {
    RtfCharFormat format;
    QString text;
    int picture = -1;
};

struct RtfParagraph {
    RtfParagraphFormat format;
    QList<RtfRun> runs;
};

struct RtfDocument {
    QMap<int, RtfFont> fonts;
    QList<RtfColour> colours;
    QList<RtfPicture> pictures;
    QList<RtfParagraph> paragraphs;
    int defaultFont = 0;
    int codePage = 1252;
    // Set when a size cap cut text or pictures short.
    bool truncated = false;

    // Paragraphs joined by '\n', line breaks as '\n', pictures as nothing.
    QString plainText() const;
};

}  // namespace formats::rtf
