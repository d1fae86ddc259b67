#pragma once

#include "formats/picture/GdiConstants.h"

#include <QtGlobal>

// The on-disk structures of enhanced metafiles, from "[MS-EMF]: Enhanced
// Metafile Format": the header (section 2.3.4.2), the records we play
// (section 2.3) and the objects inside them (section 2.2). Every record
// starts with a RecordHeader; the structures below include it, so that the
// offsets records give (of bitmaps, strings, advances) count from the start
// of the structure, as they do in the file. Variable parts (points, counts,
// region rectangles) follow the fixed ones.
namespace formats::picture::emf {

// [MS-EMF] RecordType: the records we play.
enum class RecordType : quint32 {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetPixelV = 15,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetRop2 = 20,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    MoveToEx = 27,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDc = 33,
    RestoreDc = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    AngleArc = 41,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    CreatePalette = 49,
    LineTo = 54,
    ArcTo = 55,
    PolyDraw = 56,
    SetArcDirection = 57,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    SelectClipPath = 67,
    AbortPath = 68,
    FillRgn = 71,
    PaintRgn = 74,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    SetDiBitsToDevice = 80,
    StretchDiBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    PolyDraw16 = 92,
    CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95,
    SmallTextOut = 108,
    AlphaBlend = 114,
};

// [MS-EMF] Point enumeration of EMR_POLYDRAW: what each point does.
inline constexpr quint8 kPointCloseFigure = 0x01;
inline constexpr quint8 kPointKindMask = 0x06;
inline constexpr quint8 kPointLineTo = 0x02;
inline constexpr quint8 kPointBezierTo = 0x04;
inline constexpr quint8 kPointMoveTo = 0x06;

inline constexpr quint32 kSignature = 0x464D4520;  // " EMF"

#pragma pack(push, 1)

// [MS-WMF] PointL, SizeL and RectL: 32-bit coordinates.
struct PointL {
    qint32 x;
    qint32 y;
};
static_assert(sizeof(PointL) == 8);

struct SizeL {
    qint32 cx;
    qint32 cy;
};
static_assert(sizeof(SizeL) == 8);

struct RectL {
    qint32 left;
    qint32 top;
    qint32 right;
    qint32 bottom;
};
static_assert(sizeof(RectL) == 16);

// [MS-EMF] XForm: a two-dimensional transform.
struct XForm {
    float m11;
    float m12;
    float m21;
    float m22;
    float dx;
    float dy;
};
static_assert(sizeof(XForm) == 24);

// [MS-EMF] the header every record starts with.
struct RecordHeader {
    quint32 type;
    quint32 size;  // in bytes, the header included
};
static_assert(sizeof(RecordHeader) == 8);

// [MS-EMF] EMR_HEADER up to the reference device's size in millimetres
// (later versions add fields after it).
struct Header {
    RecordHeader record;
    RectL bounds;  // device units
    RectL frame;   // hundredths of a millimetre
    quint32 signature;
    quint32 version;
    quint32 bytes;
    quint32 records;
    quint16 handles;
    quint16 reserved;
    quint32 descriptionLength;
    quint32 descriptionOffset;
    quint32 paletteEntries;
    SizeL device;  // pixels
    SizeL millimeters;
};
static_assert(sizeof(Header) == 88);

// EMR_SETMAPMODE, EMR_SETBKMODE, EMR_SETPOLYFILLMODE, EMR_SETROP2,
// EMR_SETTEXTALIGN, EMR_SETARCDIRECTION, EMR_SELECTCLIPPATH: one value.
struct ModeRecord {
    RecordHeader record;
    quint32 mode;
};
static_assert(sizeof(ModeRecord) == 12);

// EMR_SETTEXTCOLOR, EMR_SETBKCOLOR.
struct ColourRecord {
    RecordHeader record;
    gdi::ColorRef colour;
};
static_assert(sizeof(ColourRecord) == 12);

// EMR_SELECTOBJECT, EMR_DELETEOBJECT.
struct ObjectRecord {
    RecordHeader record;
    quint32 objectIndex;
};
static_assert(sizeof(ObjectRecord) == 12);

// EMR_RESTOREDC.
struct RestoreDcRecord {
    RecordHeader record;
    qint32 savedDc;
};
static_assert(sizeof(RestoreDcRecord) == 12);

// EMR_SETWINDOWORGEX, EMR_SETVIEWPORTORGEX, EMR_MOVETOEX, EMR_LINETO.
struct PointRecord {
    RecordHeader record;
    PointL point;
};
static_assert(sizeof(PointRecord) == 16);

// EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTEXTEX.
struct ExtentRecord {
    RecordHeader record;
    SizeL extent;
};
static_assert(sizeof(ExtentRecord) == 16);

// EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX.
struct ScaleExtentRecord {
    RecordHeader record;
    qint32 xNumerator;
    qint32 xDenominator;
    qint32 yNumerator;
    qint32 yDenominator;
};
static_assert(sizeof(ScaleExtentRecord) == 24);

// EMR_SETPIXELV.
struct SetPixelRecord {
    RecordHeader record;
    PointL pixel;
    gdi::ColorRef colour;
};
static_assert(sizeof(SetPixelRecord) == 20);

// EMR_RECTANGLE, EMR_ELLIPSE, EMR_INTERSECTCLIPRECT, EMR_EXCLUDECLIPRECT.
struct BoxRecord {
    RecordHeader record;
    RectL box;
};
static_assert(sizeof(BoxRecord) == 24);

// EMR_ROUNDRECT.
struct RoundRectRecord {
    RecordHeader record;
    RectL box;
    SizeL corner;
};
static_assert(sizeof(RoundRectRecord) == 32);

// EMR_ARC, EMR_ARCTO, EMR_CHORD, EMR_PIE.
struct ArcRecord {
    RecordHeader record;
    RectL box;
    PointL start;
    PointL end;
};
static_assert(sizeof(ArcRecord) == 40);

// EMR_ANGLEARC.
struct AngleArcRecord {
    RecordHeader record;
    PointL centre;
    quint32 radius;
    float startAngle;
    float sweepAngle;
};
static_assert(sizeof(AngleArcRecord) == 28);

// EMR_SETWORLDTRANSFORM.
struct SetWorldTransformRecord {
    RecordHeader record;
    XForm transform;
};
static_assert(sizeof(SetWorldTransformRecord) == 32);

// EMR_MODIFYWORLDTRANSFORM.
struct ModifyWorldTransformRecord {
    RecordHeader record;
    XForm transform;
    quint32 mode;
};
static_assert(sizeof(ModifyWorldTransformRecord) == 36);

// EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIER, EMR_POLYBEZIERTO,
// EMR_POLYLINETO, EMR_POLYDRAW and their 16-bit forms: then `count` points
// (PointL, or PointS in the 16-bit forms); EMR_POLYDRAW then has a byte of
// point type for each.
struct PolyRecord {
    RecordHeader record;
    RectL bounds;
    quint32 count;
};
static_assert(sizeof(PolyRecord) == 28);

// EMR_POLYPOLYGON, EMR_POLYPOLYLINE and their 16-bit forms: then the
// number of points of each polygon (32-bit), then all the points.
struct PolyPolyRecord {
    RecordHeader record;
    RectL bounds;
    quint32 numberOfPolygons;
    quint32 count;  // points in all
};
static_assert(sizeof(PolyPolyRecord) == 32);

// [MS-EMF] LogPen, in EMR_CREATEPEN.
struct CreatePenRecord {
    RecordHeader record;
    quint32 objectIndex;
    quint32 penStyle;
    PointL width;  // x is the width; y is unused
    gdi::ColorRef colour;
};
static_assert(sizeof(CreatePenRecord) == 28);

// [MS-EMF] LogPenEx, in EMR_EXTCREATEPEN: then `numberOfStyleEntries` dash
// and gap lengths (32-bit) for a user-styled pen.
struct ExtCreatePenRecord {
    RecordHeader record;
    quint32 objectIndex;
    quint32 offBmi;
    quint32 cbBmi;
    quint32 offBits;
    quint32 cbBits;
    quint32 penStyle;
    quint32 width;
    quint32 brushStyle;
    gdi::ColorRef colour;
    quint32 brushHatch;
    quint32 numberOfStyleEntries;
};
static_assert(sizeof(ExtCreatePenRecord) == 52);

// [MS-EMF] LogBrush, in EMR_CREATEBRUSHINDIRECT.
struct CreateBrushIndirectRecord {
    RecordHeader record;
    quint32 objectIndex;
    quint32 brushStyle;
    gdi::ColorRef colour;
    quint32 brushHatch;
};
static_assert(sizeof(CreateBrushIndirectRecord) == 24);

// EMR_CREATEMONOBRUSH, EMR_CREATEDIBPATTERNBRUSHPT: a bitmap in the record.
struct CreatePatternBrushRecord {
    RecordHeader record;
    quint32 objectIndex;
    quint32 usage;
    quint32 offBmi;
    quint32 cbBmi;
    quint32 offBits;
    quint32 cbBits;
};
static_assert(sizeof(CreatePatternBrushRecord) == 32);

// EMR_CREATEPALETTE (the palette itself is not kept).
struct CreatePaletteRecord {
    RecordHeader record;
    quint32 objectIndex;
};
static_assert(sizeof(CreatePaletteRecord) == 12);

// [MS-EMF] LogFont, in EMR_EXTCREATEFONTINDIRECTW; its face name is UTF-16,
// up to 32 characters.
struct ExtCreateFontIndirectRecord {
    RecordHeader record;
    quint32 objectIndex;
    qint32 height;
    qint32 width;
    qint32 escapement;
    qint32 orientation;
    qint32 weight;
    quint8 italic;
    quint8 underline;
    quint8 strikeOut;
    quint8 charSet;
    quint8 outPrecision;
    quint8 clipPrecision;
    quint8 quality;
    quint8 pitchAndFamily;
    char16_t faceName[32];
};
static_assert(sizeof(ExtCreateFontIndirectRecord) == 104);

// [MS-EMF] RegionDataHeader: then `countRects` RectL, in device units.
struct RegionDataHeader {
    quint32 size;
    quint32 type;
    quint32 countRects;
    quint32 regionSize;
    RectL bounds;
};
static_assert(sizeof(RegionDataHeader) == 32);

// EMR_EXTSELECTCLIPRGN: then the region's data (none: no clipping).
struct ExtSelectClipRgnRecord {
    RecordHeader record;
    quint32 regionDataSize;
    quint32 regionMode;
};
static_assert(sizeof(ExtSelectClipRgnRecord) == 16);

// EMR_FILLRGN: then the region's data.
struct FillRgnRecord {
    RecordHeader record;
    RectL bounds;
    quint32 regionDataSize;
    quint32 brushIndex;
};
static_assert(sizeof(FillRgnRecord) == 32);

// EMR_PAINTRGN: then the region's data.
struct PaintRgnRecord {
    RecordHeader record;
    RectL bounds;
    quint32 regionDataSize;
};
static_assert(sizeof(PaintRgnRecord) == 28);

// EMR_BITBLT; EMR_STRETCHBLT and EMR_ALPHABLEND add the source's size. In
// EMR_ALPHABLEND the raster operation is a BLENDFUNCTION, whose third byte is
// the constant opacity.
struct BitBltRecord {
    RecordHeader record;
    RectL bounds;
    PointL dest;
    SizeL destSize;
    quint32 rasterOperation;
    PointL src;
    XForm srcTransform;
    gdi::ColorRef srcBackground;
    quint32 usageSrc;
    quint32 offBmiSrc;
    quint32 cbBmiSrc;
    quint32 offBitsSrc;
    quint32 cbBitsSrc;
};
static_assert(sizeof(BitBltRecord) == 100);

// [MS-EMF] BLENDFUNCTION, in the raster operation field of EMR_ALPHABLEND.
struct BlendFunction {
    quint8 operation;
    quint8 flags;
    quint8 sourceConstantAlpha;
    quint8 alphaFormat;
};
static_assert(sizeof(BlendFunction) == 4);

struct StretchBltRecord {
    BitBltRecord blt;
    SizeL srcSize;
};
static_assert(sizeof(StretchBltRecord) == 108);

// EMR_STRETCHDIBITS. The source's y counts from the bitmap's bottom row.
struct StretchDiBitsRecord {
    RecordHeader record;
    RectL bounds;
    PointL dest;
    PointL src;
    SizeL srcSize;
    quint32 offBmiSrc;
    quint32 cbBmiSrc;
    quint32 offBitsSrc;
    quint32 cbBitsSrc;
    quint32 usageSrc;
    quint32 rasterOperation;
    SizeL destSize;
};
static_assert(sizeof(StretchDiBitsRecord) == 80);

// EMR_SETDIBITSTODEVICE. The source's y counts from the bitmap's bottom row.
struct SetDiBitsToDeviceRecord {
    RecordHeader record;
    RectL bounds;
    PointL dest;
    PointL src;
    SizeL srcSize;
    quint32 offBmiSrc;
    quint32 cbBmiSrc;
    quint32 offBitsSrc;
    quint32 cbBitsSrc;
    quint32 usageSrc;
    quint32 startScan;
    quint32 scanCount;
};
static_assert(sizeof(SetDiBitsToDeviceRecord) == 76);

// [MS-EMF] EmrText, inside EMR_EXTTEXTOUTA and EMR_EXTTEXTOUTW: the string
// and the advances lie at the offsets it gives.
struct EmrText {
    PointL reference;
    quint32 chars;
    quint32 offString;
    quint32 options;
    RectL rectangle;
    quint32 offDx;
};
static_assert(sizeof(EmrText) == 40);

struct ExtTextOutRecord {
    RecordHeader record;
    RectL bounds;
    quint32 graphicsMode;
    float exScale;
    float eyScale;
    EmrText text;
};
static_assert(sizeof(ExtTextOutRecord) == 76);

// EMR_SMALLTEXTOUT: then a RectL unless the options say there is none, then
// the characters (8-bit or 16-bit, as the options say).
struct SmallTextOutRecord {
    RecordHeader record;
    PointL reference;
    quint32 chars;
    quint32 options;
    quint32 graphicsMode;
    float exScale;
    float eyScale;
};
static_assert(sizeof(SmallTextOutRecord) == 36);

#pragma pack(pop)

}  // namespace formats::picture::emf
