#pragma once

#include <QColor>
#include <QtGlobal>

// The GDI values and small objects that both metafile kinds carry in their
// records, as the published format documents define them: "[MS-WMF]: Windows
// Metafile Format" (section 2.1, Enumerations and Flags; section 2.2.2,
// Objects) and "[MS-EMF]: Enhanced Metafile Format", which uses the same
// values. Record layouts of each kind are in WmfRecords.h and EmfRecords.h.
//
// Modes are enum classes whose underlying type is the field's own, so a value
// read from a file converts as it is; whoever uses one ignores values it does
// not know.
namespace formats::picture::gdi {

// [MS-WMF] MapMode: how logical units become device units.
enum class MapMode : quint32 {
    Text = 1,
    LoMetric = 2,
    HiMetric = 3,
    LoEnglish = 4,
    HiEnglish = 5,
    Twips = 6,
    Isotropic = 7,
    Anisotropic = 8,
};

// [MS-WMF] MixMode: whether text, hatches and dashes fill their gaps.
enum class BackgroundMode : quint32 { Transparent = 1, Opaque = 2 };

// [MS-WMF] PolyFillMode.
enum class PolyFillMode : quint32 { Alternate = 1, Winding = 2 };

// [MS-WMF] BinaryRasterOperation (ROP2): how a pen or brush meets what is
// already drawn.
enum class Rop2 : quint32 {
    Black = 1,
    NotMergePen = 2,
    MaskNotPen = 3,
    NotCopyPen = 4,
    MaskPenNot = 5,
    Not = 6,
    XorPen = 7,
    NotMaskPen = 8,
    MaskPen = 9,
    NotXorPen = 10,
    Nop = 11,
    MergeNotPen = 12,
    CopyPen = 13,
    MergePenNot = 14,
    MergePen = 15,
    White = 16,
};

// [MS-WMF] TernaryRasterOperation: how a bitmap, the brush and what is
// already drawn combine in a blit. Only the operations we tell apart.
enum class RasterOp : quint32 {
    Blackness = 0x00000042,
    NotSrcCopy = 0x00330008,
    DstInvert = 0x00550009,
    PatInvert = 0x005A0049,
    SrcInvert = 0x00660046,
    SrcAnd = 0x008800C6,
    DstCopy = 0x00AA0029,
    MergePaint = 0x00BB0226,
    SrcCopy = 0x00CC0020,
    SrcPaint = 0x00EE0086,
    PatCopy = 0x00F00021,
    Whiteness = 0x00FF0062,
};

// [MS-EMF] ArcDirection.
enum class ArcDirection : quint32 { CounterClockwise = 1, Clockwise = 2 };

// [MS-EMF] RegionMode: how a new clipping region meets the current one.
enum class RegionMode : quint32 { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// [MS-EMF] ModifyWorldTransformMode.
enum class WorldTransformMode : quint32 {
    Identity = 1,
    LeftMultiply = 2,
    RightMultiply = 3,
    Set = 4,
};

// [MS-WMF] BrushStyle.
enum class BrushStyle : quint32 {
    Solid = 0,
    Null = 1,
    Hatched = 2,
    Pattern = 3,
    Indexed = 4,
    DibPattern = 5,
    DibPatternPt = 6,
};

// [MS-WMF] HatchStyle.
enum class HatchStyle : quint32 {
    Horizontal = 0,
    Vertical = 1,
    ForwardDiagonal = 2,
    BackwardDiagonal = 3,
    Cross = 4,
    DiagonalCross = 5,
};

// [MS-WMF] PenStyle: one field of bits holding the line style, the end caps
// and the joins (and, in enhanced metafiles, whether the pen is geometric).
enum class PenLine : quint32 {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Null = 5,
    InsideFrame = 6,
    UserStyle = 7,
    Alternate = 8,
};
enum class PenEndCap : quint32 { Round = 0x0000, Square = 0x0100, Flat = 0x0200 };
enum class PenJoin : quint32 { Round = 0x0000, Bevel = 0x1000, Miter = 0x2000 };
inline constexpr quint32 kPenGeometric = 0x00010000;

inline PenLine penLine(quint32 style) {
    return PenLine(style & 0x000F);
}
inline PenEndCap penEndCap(quint32 style) {
    return PenEndCap(style & 0x0F00);
}
inline PenJoin penJoin(quint32 style) {
    return PenJoin(style & 0xF000);
}

// [MS-WMF] TextAlignmentMode: flags of where text lies against its
// reference point, and whether drawing it moves the current position.
enum class HorizontalAlign : quint32 { Left = 0x0000, Right = 0x0002, Centre = 0x0006 };
enum class VerticalAlign : quint32 { Top = 0x0000, Bottom = 0x0008, Baseline = 0x0018 };
struct TextAlignment {
    bool updateCurrentPosition = false;
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;

    static TextAlignment fromBits(quint32 bits) {
        return {(bits & 0x0001) != 0, HorizontalAlign(bits & 0x0006), VerticalAlign(bits & 0x0018)};
    }
};

// [MS-WMF] ExtTextOutOptions, with the enhanced metafile's additions.
enum class TextOption : quint32 {
    Opaque = 0x0002,
    Clipped = 0x0004,
    NoRect = 0x0100,      // EMR_SMALLTEXTOUT: no rectangle follows
    SmallChars = 0x0200,  // EMR_SMALLTEXTOUT: 8-bit characters
    Pdy = 0x2000,         // each advance has a vertical one after it
};
inline bool hasOption(quint32 options, TextOption option) {
    return (options & quint32(option)) != 0;
}

// [MS-EMF] StockObject: an object index with the top bit set names one of
// these instead of a slot of the file's own table.
inline constexpr quint32 kStockObjectFlag = 0x80000000;
enum class StockObject : quint32 {
    WhiteBrush = 0,
    LightGreyBrush = 1,
    GreyBrush = 2,
    DarkGreyBrush = 3,
    BlackBrush = 4,
    NullBrush = 5,
    WhitePen = 6,
    BlackPen = 7,
    NullPen = 8,
    OemFixedFont = 10,
    AnsiFixedFont = 11,
    AnsiVariableFont = 12,
    SystemFont = 13,
    DeviceDefaultFont = 14,
    DefaultPalette = 15,
    SystemFixedFont = 16,
    DefaultGuiFont = 17,
};

#pragma pack(push, 1)
// [MS-WMF] ColorRef: red, green, blue and a byte that must be zero.
struct ColorRef {
    quint8 red;
    quint8 green;
    quint8 blue;
    quint8 reserved;

    QColor colour() const { return QColor(red, green, blue); }
};
static_assert(sizeof(ColorRef) == 4);

// [MS-WMF] PointS: a point of 16-bit coordinates, x first, as point arrays
// of both kinds hold them.
struct PointS {
    qint16 x;
    qint16 y;
};
static_assert(sizeof(PointS) == 4);
#pragma pack(pop)

}  // namespace formats::picture::gdi
