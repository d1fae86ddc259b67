#pragma once

#include <cstdint>
#include <string_view>

namespace formats::rtf {

// What a control word does. Words with the same effect share one value and
// tell themselves apart by WordInfo::value (an alignment, a picture type, a
// character).
enum class Word : std::uint8_t {
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    FontTable,
    FontCharset,
    FontCodePage,
    Font,
    ColourTable,
    Red,
    Green,
    Blue,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Colour,
    Superscript,
    Subscript,
    NoSuperSub,
    Hidden,
    ParagraphDefault,
    Align,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    TabStop,
    Paragraph,
    Line,
    Tab,
    Cell,     // \cell, \nestcell
    Row,      // \row, \nestrow
    InTable,  // \intbl
    TableDepth,
    RowDefaults,
    RowGap,
    RowLeft,
    RowAlign,
    RowBorder,   // value: a BorderSide
    CellBorder,  // value: a BorderSide
    ParagraphBorder,
    BorderStyle,  // value: an RtfBorderStyle
    BorderThick,
    BorderWidth,
    BorderColour,
    CellBackground,
    CellPattern,
    CellShading,
    CellMerge,          // value: an RtfMerge
    CellVerticalMerge,  // value: an RtfMerge
    CellVerticalAlign,  // value: an RtfCellAlignment
    RowPadding,         // value: a BorderSide
    CellPadding,        // value: a BorderSide
    CellEdge,
    Symbol,
    Picture,
    PictureType,
    PictureWidth,
    PictureHeight,
    PictureGoalWidth,
    PictureGoalHeight,
    PictureScaleX,
    PictureScaleY,
    BitmapBitsPerPixel,
    BitmapBytesPerRow,
    Binary,
    SkipDestination,
    KeepDestination,  // A starred destination whose content is shown.
    Upr,
    Ud,
};

// Which border of a row or cell a border word describes.
enum class BorderSide : std::uint8_t { Top, Left, Bottom, Right, InsideHorizontal, InsideVertical };

struct WordInfo {
    Word word{};
    int value = 0;
};

// The control word of that name (without its backslash and parameter), or
// null for a word the reader ignores.
const WordInfo* findControlWord(std::string_view name);

}  // namespace formats::rtf
