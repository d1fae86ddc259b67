#pragma once

#include "formats/picture/GdiConstants.h"

#include <QtGlobal>

// The on-disk structures of Windows metafiles (16-bit), from "[MS-WMF]:
// Windows Metafile Format": the headers (section 2.3.2) and the records we
// play (section 2.3). Each record is a RecordHeader and then its parameters;
// the structures below other than the headers are those parameters, named
// after their record, with the fields in file order (which for most records
// is the reverse of the drawing call's arguments: y before x, bottom before
// top). Variable parts (points, strings, bitmaps) follow the fixed ones.
namespace formats::picture::wmf {

// [MS-WMF] RecordType: the function numbers of the records we play. The
// high byte of many is the number of 16-bit parameters of their shortest
// form.
enum class Function : quint16 {
    Eof = 0x0000,
    SaveDc = 0x001E,
    RealizePalette = 0x0035,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    RestoreDc = 0x0127,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    OffsetViewportOrg = 0x0211,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    ScaleViewportExt = 0x0412,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
    SetDibToDev = 0x0D33,
    StretchDib = 0x0F43,
};

// The parameter words of a record's shortest form, from its function number.
inline qint64 shortestParameterWords(Function function) {
    return quint16(function) >> 8;
}

#pragma pack(push, 1)

// [MS-WMF] META_PLACEABLE: an optional header before the metafile header,
// giving the picture's bounds and their units per inch.
struct PlaceableHeader {
    quint32 key;
    quint16 handle;
    qint16 left;
    qint16 top;
    qint16 right;
    qint16 bottom;
    quint16 unitsPerInch;
    quint32 reserved;
    quint16 checksum;
};
static_assert(sizeof(PlaceableHeader) == 22);
inline constexpr quint32 kPlaceableKey = 0x9AC6CDD7;

// [MS-WMF] META_HEADER.
struct Header {
    quint16 type;        // 1 in memory, 2 on disk
    quint16 headerSize;  // in 16-bit words: 9
    quint16 version;     // 0x0100 or 0x0300
    quint32 sizeInWords;
    quint16 numberOfObjects;
    quint32 maxRecordWords;
    quint16 numberOfMembers;
};
static_assert(sizeof(Header) == 18);
inline constexpr quint16 kHeaderWords = 9;

// [MS-WMF] MetafileType and MetafileVersion, the header's first and third
// fields.
enum class MetafileType : quint16 { Memory = 1, Disk = 2 };
enum class MetafileVersion : quint16 { WithoutDibs = 0x0100, WithDibs = 0x0300 };

inline bool isValidHeader(const Header& header) {
    const auto type = MetafileType(header.type);
    return (type == MetafileType::Memory || type == MetafileType::Disk) &&
           header.headerSize == kHeaderWords;
}

// [MS-WMF] the header every record starts with.
struct RecordHeader {
    quint32 sizeInWords;  // the whole record, header included
    quint16 function;
};
static_assert(sizeof(RecordHeader) == 6);

// A point as these records store it: y first.
struct ReversedPoint {
    qint16 y;
    qint16 x;
};
static_assert(sizeof(ReversedPoint) == 4);

// A size as these records store it: height first.
struct ReversedSize {
    qint16 height;
    qint16 width;
};
static_assert(sizeof(ReversedSize) == 4);

// A rectangle as these records store it: bottom, right, top, left.
struct ReversedRect {
    qint16 bottom;
    qint16 right;
    qint16 top;
    qint16 left;
};
static_assert(sizeof(ReversedRect) == 8);

// [MS-WMF] Rect: left, top, right, bottom (inside META_EXTTEXTOUT).
struct Rect {
    qint16 left;
    qint16 top;
    qint16 right;
    qint16 bottom;
};
static_assert(sizeof(Rect) == 8);

// META_SETBKMODE, META_SETMAPMODE, META_SETROP2, META_SETPOLYFILLMODE,
// META_SETTEXTALIGN: one 16-bit value (some writers add a reserved word).
struct ModeParameters {
    quint16 mode;
};
static_assert(sizeof(ModeParameters) == 2);

// META_SELECTOBJECT, META_DELETEOBJECT: an index into the object table.
struct ObjectParameters {
    quint16 objectIndex;
};
static_assert(sizeof(ObjectParameters) == 2);

// META_RESTOREDC: negative, that many states back; positive, an absolute one.
struct RestoreDcParameters {
    qint16 savedDc;
};
static_assert(sizeof(RestoreDcParameters) == 2);

// META_SETBKCOLOR, META_SETTEXTCOLOR.
struct ColourParameters {
    gdi::ColorRef colour;
};
static_assert(sizeof(ColourParameters) == 4);

// META_SETWINDOWORG, META_SETVIEWPORTORG, META_OFFSETWINDOWORG,
// META_OFFSETVIEWPORTORG, META_MOVETO, META_LINETO.
struct PointParameters {
    ReversedPoint point;
};
static_assert(sizeof(PointParameters) == 4);

// META_SETWINDOWEXT, META_SETVIEWPORTEXT.
struct ExtentParameters {
    ReversedSize extent;
};
static_assert(sizeof(ExtentParameters) == 4);

// META_SCALEWINDOWEXT, META_SCALEVIEWPORTEXT.
struct ScaleExtentParameters {
    qint16 yDenominator;
    qint16 yNumerator;
    qint16 xDenominator;
    qint16 xNumerator;
};
static_assert(sizeof(ScaleExtentParameters) == 8);

// META_RECTANGLE, META_ELLIPSE, META_INTERSECTCLIPRECT, META_EXCLUDECLIPRECT.
struct RectParameters {
    ReversedRect rect;
};
static_assert(sizeof(RectParameters) == 8);

// META_ROUNDRECT.
struct RoundRectParameters {
    ReversedSize corner;
    ReversedRect rect;
};
static_assert(sizeof(RoundRectParameters) == 12);

// META_ARC, META_PIE, META_CHORD: the radials' end points, then the box.
struct ArcParameters {
    ReversedPoint end;
    ReversedPoint start;
    ReversedRect box;
};
static_assert(sizeof(ArcParameters) == 16);

// META_SETPIXEL.
struct SetPixelParameters {
    gdi::ColorRef colour;
    ReversedPoint point;
};
static_assert(sizeof(SetPixelParameters) == 8);

// META_POLYGON, META_POLYLINE: the count, then that many PointS.
struct PolyParameters {
    qint16 numberOfPoints;
};
static_assert(sizeof(PolyParameters) == 2);

// META_POLYPOLYGON: the count of polygons, then each one's number of
// points (16-bit), then all the points (PointS).
struct PolyPolygonParameters {
    quint16 numberOfPolygons;
};
static_assert(sizeof(PolyPolygonParameters) == 2);

// META_CREATEPENINDIRECT: a LogPen.
struct LogPen {
    quint16 penStyle;
    gdi::PointS width;  // x is the width; y is unused
    gdi::ColorRef colour;
};
static_assert(sizeof(LogPen) == 10);

// META_CREATEBRUSHINDIRECT: a LogBrush.
struct LogBrush {
    quint16 brushStyle;
    gdi::ColorRef colour;
    quint16 brushHatch;
};
static_assert(sizeof(LogBrush) == 8);

// META_CREATEFONTINDIRECT: a LogFont, its face name up to 32 bytes
// (shorter when the record is).
struct LogFont {
    qint16 height;
    qint16 width;
    qint16 escapement;
    qint16 orientation;
    qint16 weight;
    quint8 italic;
    quint8 underline;
    quint8 strikeOut;
    quint8 charSet;
    quint8 outPrecision;
    quint8 clipPrecision;
    quint8 quality;
    quint8 pitchAndFamily;
    char faceName[32];
};
static_assert(sizeof(LogFont) == 50);

// META_DIBCREATEPATTERNBRUSH: then a device-independent bitmap.
struct DibCreatePatternBrushParameters {
    quint16 style;
    quint16 colourUsage;
};
static_assert(sizeof(DibCreatePatternBrushParameters) == 4);

// META_TEXTOUT: the length, then the string padded to a word, then the
// reference point (ReversedPoint).
struct TextOutParameters {
    qint16 stringLength;
};
static_assert(sizeof(TextOutParameters) == 2);

// META_EXTTEXTOUT: then a Rect when the options ask for one, the string
// padded to a word, and optionally one 16-bit advance per character.
struct ExtTextOutParameters {
    ReversedPoint reference;
    qint16 stringLength;
    quint16 options;
};
static_assert(sizeof(ExtTextOutParameters) == 8);

// META_PATBLT.
struct PatBltParameters {
    quint32 rasterOperation;
    qint16 height;
    qint16 width;
    qint16 yLeft;
    qint16 xLeft;
};
static_assert(sizeof(PatBltParameters) == 12);

// META_DIBBITBLT with a bitmap, which follows.
struct DibBitBltParameters {
    quint32 rasterOperation;
    qint16 ySrc;
    qint16 xSrc;
    qint16 height;
    qint16 width;
    qint16 yDest;
    qint16 xDest;
};
static_assert(sizeof(DibBitBltParameters) == 16);

// META_DIBBITBLT without a bitmap: a reserved word after the source.
struct DibBitBltNoBitmapParameters {
    quint32 rasterOperation;
    qint16 ySrc;
    qint16 xSrc;
    quint16 reserved;
    qint16 height;
    qint16 width;
    qint16 yDest;
    qint16 xDest;
};
static_assert(sizeof(DibBitBltNoBitmapParameters) == 18);

// META_DIBSTRETCHBLT with a bitmap, which follows.
struct DibStretchBltParameters {
    quint32 rasterOperation;
    qint16 srcHeight;
    qint16 srcWidth;
    qint16 ySrc;
    qint16 xSrc;
    qint16 destHeight;
    qint16 destWidth;
    qint16 yDest;
    qint16 xDest;
};
static_assert(sizeof(DibStretchBltParameters) == 20);

// META_DIBSTRETCHBLT without a bitmap: a reserved word after the source.
struct DibStretchBltNoBitmapParameters {
    quint32 rasterOperation;
    qint16 srcHeight;
    qint16 srcWidth;
    qint16 ySrc;
    qint16 xSrc;
    quint16 reserved;
    qint16 destHeight;
    qint16 destWidth;
    qint16 yDest;
    qint16 xDest;
};
static_assert(sizeof(DibStretchBltNoBitmapParameters) == 22);

// META_STRETCHDIB, then a bitmap. The source's y counts from the
// bitmap's bottom row.
struct StretchDibParameters {
    quint32 rasterOperation;
    quint16 colourUsage;
    qint16 srcHeight;
    qint16 srcWidth;
    qint16 ySrc;
    qint16 xSrc;
    qint16 destHeight;
    qint16 destWidth;
    qint16 yDest;
    qint16 xDest;
};
static_assert(sizeof(StretchDibParameters) == 22);

// META_SETDIBTODEV, then a bitmap. The source's y counts from the bitmap's
// bottom row.
struct SetDibToDevParameters {
    quint16 colourUsage;
    quint16 scanCount;
    quint16 startScan;
    qint16 yDib;
    qint16 xDib;
    qint16 height;
    qint16 width;
    qint16 yDest;
    qint16 xDest;
};
static_assert(sizeof(SetDibToDevParameters) == 18);

#pragma pack(pop)

}  // namespace formats::picture::wmf
