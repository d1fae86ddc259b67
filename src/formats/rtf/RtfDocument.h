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

// A paragraph. mark is the format of its paragraph mark (the character
// format in effect where the paragraph ends): the format of an empty line,
// and the one that text typed into an empty paragraph takes.
struct RtfParagraph {
    RtfParagraphFormat format;
    RtfCharFormat mark;
    QList<RtfRun> runs;
};

// ---- Tables ----
//
// A table's text is a stretch of RtfDocument::paragraphs, like any other
// text: each cell holds a contiguous range of them, and the cells of a row,
// the rows of a table and so the table itself are contiguous too. A nested
// table lies inside the range of the cell that holds it. The structures
// below say where the ranges are and how the table looks.

// How a border is drawn. Thick is a single line of twice the width.
enum class RtfBorderStyle : std::uint8_t {
    None,
    Single,
    Thick,
    Double,
    Dotted,
    Dashed,
    DotDash,
    DotDotDash,
    Inset,
    Outset,
    Groove,
    Ridge,
};

// One border line. width is in twips (\brdrwN); colour indexes the colour
// table, -1 for the automatic colour (black).
struct RtfBorder {
    RtfBorderStyle style = RtfBorderStyle::None;
    int width = 0;
    int colour = -1;

    bool operator==(const RtfBorder&) const = default;
};

struct RtfBorders {
    RtfBorder top;
    RtfBorder left;
    RtfBorder bottom;
    RtfBorder right;

    bool operator==(const RtfBorders&) const = default;
};

// Space between a cell's borders and its text, in twips; -1 for a side
// that was not given.
struct RtfPadding {
    int top = -1;
    int left = -1;
    int bottom = -1;
    int right = -1;

    bool operator==(const RtfPadding&) const = default;
};

// Whether a cell starts a merged range (\clmgf, \clvmgf), continues the one
// before it in its row or above it in its column (\clmrg, \clvmrg), or
// neither.
enum class RtfMerge : std::uint8_t { None, First, Continue };

enum class RtfCellAlignment : std::uint8_t { Top, Centre, Bottom };

// A cell's definition, as written before its \cellx. Lengths are in twips.
struct RtfCellFormat {
    // \cellx, from the left margin. A cell that its row did not define ends
    // one inch right of the cell before it.
    int rightEdge = 0;
    RtfBorders borders;
    RtfPadding padding;   // \clpadl, \clpadt, \clpadb, \clpadr
    int background = -1;  // \clcbpat: colour table index, -1 for none
    int pattern = -1;     // \clcfpat: the shading's colour, -1 for automatic (black)
    int shading = 0;      // \clshdng: share of the pattern colour, in hundredths of a percent
    RtfMerge horizontalMerge = RtfMerge::None;
    RtfMerge verticalMerge = RtfMerge::None;
    RtfCellAlignment verticalAlignment = RtfCellAlignment::Top;

    bool operator==(const RtfCellFormat&) const = default;
};

// A row's definition (\trowd and what follows it). Lengths are in twips.
struct RtfRowFormat {
    int left = 0;        // \trleft: the left edge of the first cell
    int gap = 0;         // \trgaph: half the space between two cells' texts
    RtfPadding padding;  // \trpaddl, \trpaddt, \trpaddb, \trpaddr: the cells' padding
    RtfAlignment alignment = RtfAlignment::Left;  // \trql, \trqc, \trqr
    RtfBorders borders;                           // \trbrdrt, l, b, r: the table's outer lines
    RtfBorder insideHorizontal;                   // \trbrdrh
    RtfBorder insideVertical;                     // \trbrdrv

    bool operator==(const RtfRowFormat&) const = default;
};

// A cell: its format, its paragraphs [firstParagraph, endParagraph), and its
// place in the table's grid of columns. A cell merged into another
// (mergedIntoRow >= 0) takes no place of its own: the cell it is merged into
// spans its columns or rows, and what text it has belongs there too.
struct RtfTableCell {
    RtfCellFormat format;
    qsizetype firstParagraph = 0;
    qsizetype endParagraph = 0;
    int column = 0;
    int columnSpan = 1;
    int rowSpan = 1;
    int mergedIntoRow = -1;
    int mergedIntoCell = -1;
};

struct RtfTableRow {
    RtfRowFormat format;
    QList<RtfTableCell> cells;
};

// A table, `depth` tables deep: 1 in the body, 2 in a cell of a depth-1
// table, and so on. columnEdges are the edges of its grid's columns, in twips
// from the left margin, left to right: the union of every row's cell edges,
// so that each cell spans whole columns.
struct RtfTable {
    int depth = 1;
    qsizetype firstParagraph = 0;
    qsizetype endParagraph = 0;
    QList<RtfTableRow> rows;
    QList<int> columnEdges;

    int columnCount() const { return static_cast<int>(columnEdges.size()) - 1; }
};

struct RtfDocument {
    QMap<int, RtfFont> fonts;
    QList<RtfColour> colours;
    QList<RtfPicture> pictures;
    // Every paragraph in reading order, those in table cells included.
    QList<RtfParagraph> paragraphs;
    // Every table, nested ones included; a nested table comes before the
    // table that holds it.
    QList<RtfTable> tables;
    int defaultFont = 0;
    int codePage = 1252;
    // Set when a size cap cut text, pictures or tables short.
    bool truncated = false;

    // Paragraphs joined by '\n', line breaks as '\n', pictures as nothing. A
    // table cell's text ends with '\t' and a table row's with "\t\n".
    QString plainText() const;
};

}  // namespace formats::rtf
