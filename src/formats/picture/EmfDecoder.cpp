#include "formats/picture/EmfDecoder.h"

#include "formats/picture/ByteReader.h"
#include "formats/picture/DibReader.h"
#include "formats/picture/MetafileCanvas.h"

#include <bit>
#include <cmath>

namespace formats::picture::emf {

namespace {

using metafile::Canvas;
using metafile::GdiObject;

// EMR_HEADER up to the reference device's size, from the published enhanced
// metafile format documents. Every record starts with its type and its size
// in bytes; offsets inside a record count from its start.
#pragma pack(push, 1)
struct Header {
    quint32 type;
    quint32 size;
    qint32 boundsLeft;
    qint32 boundsTop;
    qint32 boundsRight;
    qint32 boundsBottom;
    qint32 frameLeft;  // hundredths of a millimetre
    qint32 frameTop;
    qint32 frameRight;
    qint32 frameBottom;
    quint32 signature;
    quint32 version;
    quint32 bytes;
    quint32 records;
    quint16 handles;
    quint16 reserved;
    quint32 descriptionLength;
    quint32 descriptionOffset;
    quint32 paletteEntries;
    qint32 deviceWidth;  // pixels
    qint32 deviceHeight;
    qint32 deviceWidthMm;
    qint32 deviceHeightMm;
};
static_assert(sizeof(Header) == 88);
#pragma pack(pop)

constexpr quint32 kHeaderType = 1;
constexpr quint32 kSignature = 0x464D4520;  // " EMF"
constexpr qint64 kRecordHeaderSize = 8;
constexpr qint64 kMaxRecords = 2'000'000;
// Rectangles of one region that we combine; more is a hostile file.
constexpr qint64 kMaxRegionRects = 4096;

enum Record : quint32 {
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolylineTo = 6,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kSetWindowExtEx = 9,
    kSetWindowOrgEx = 10,
    kSetViewportExtEx = 11,
    kSetViewportOrgEx = 12,
    kEof = 14,
    kSetPixelV = 15,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetRop2 = 20,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kSetBkColor = 25,
    kMoveToEx = 27,
    kExcludeClipRect = 29,
    kIntersectClipRect = 30,
    kScaleViewportExtEx = 31,
    kScaleWindowExtEx = 32,
    kSaveDc = 33,
    kRestoreDc = 34,
    kSetWorldTransform = 35,
    kModifyWorldTransform = 36,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kAngleArc = 41,
    kEllipse = 42,
    kRectangle = 43,
    kRoundRect = 44,
    kArc = 45,
    kChord = 46,
    kPie = 47,
    kCreatePalette = 49,
    kLineTo = 54,
    kArcTo = 55,
    kPolyDraw = 56,
    kSetArcDirection = 57,
    kBeginPath = 59,
    kEndPath = 60,
    kCloseFigure = 61,
    kFillPath = 62,
    kStrokeAndFillPath = 63,
    kStrokePath = 64,
    kSelectClipPath = 67,
    kAbortPath = 68,
    kFillRgn = 71,
    kPaintRgn = 74,
    kExtSelectClipRgn = 75,
    kBitBlt = 76,
    kStretchBlt = 77,
    kSetDiBitsToDevice = 80,
    kStretchDiBits = 81,
    kExtCreateFontIndirectW = 82,
    kExtTextOutA = 83,
    kExtTextOutW = 84,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyBezierTo16 = 88,
    kPolylineTo16 = 89,
    kPolyPolyline16 = 90,
    kPolyPolygon16 = 91,
    kPolyDraw16 = 92,
    kCreateMonoBrush = 93,
    kCreateDibPatternBrushPt = 94,
    kExtCreatePen = 95,
    kSmallTextOut = 108,
    kAlphaBlend = 114,
};

constexpr quint32 kSrcCopy = 0x00CC0020;

// One record's bytes, header included; reads past its end give zero.
class Rec {
public:
    explicit Rec(QByteArrayView bytes) : m_reader(bytes), m_bytes(bytes) {}
    qint32 i(qint64 offset) const { return m_reader.i32(offset).value_or(0); }
    quint32 u(qint64 offset) const { return m_reader.u32(offset).value_or(0); }
    float f(qint64 offset) const { return std::bit_cast<float>(u(offset)); }
    QPointF point(qint64 offset) const { return QPointF(i(offset), i(offset + 4)); }
    QSizeF size(qint64 offset) const { return QSizeF(i(offset), i(offset + 4)); }
    QRectF rect(qint64 offset) const {
        return QRectF(QPointF(i(offset), i(offset + 4)), QPointF(i(offset + 8), i(offset + 12)));
    }
    QTransform xform(qint64 offset) const {
        return QTransform(f(offset), f(offset + 4), f(offset + 8), f(offset + 12), f(offset + 16),
                          f(offset + 20));
    }
    const ByteReader& reader() const { return m_reader; }
    QByteArrayView bytes() const { return m_bytes; }

    // `count` points from `offset`, 32-bit or 16-bit pairs; empty unless the
    // record holds them all.
    QPolygonF points(qint64 offset, qint64 count, bool small) const {
        QPolygonF out;
        const qint64 each = small ? 4 : 8;
        if (count <= 0 || !m_reader.contains(offset, count * each))
            return out;
        out.reserve(count);
        for (qint64 n = 0; n < count; ++n) {
            const qint64 at = offset + n * each;
            if (small)
                out.append(QPointF(*m_reader.i16(at), *m_reader.i16(at + 2)));
            else
                out.append(QPointF(*m_reader.i32(at), *m_reader.i32(at + 4)));
        }
        return out;
    }

private:
    ByteReader m_reader;
    QByteArrayView m_bytes;
};

QList<QPolygonF> polyPolygons(const Rec& r, bool small) {
    const qint64 count = r.u(8 + 16);
    const qint64 total = r.u(8 + 20);
    QList<QPolygonF> out;
    if (!r.reader().contains(32, count * 4))
        return out;
    qint64 offset = 32 + count * 4;
    qint64 used = 0;
    for (qint64 n = 0; n < count; ++n) {
        const qint64 points = r.u(32 + n * 4);
        used += points;
        if (used > total)
            break;
        const QPolygonF polygon = r.points(offset, points, small);
        if (polygon.size() != points)
            break;
        out.append(polygon);
        offset += points * (small ? 4 : 8);
    }
    return out;
}

// A bitmap the record holds at the given header and bits offsets, if the
// budget allows decoding it; a placeholder when only measuring.
QImage recordBitmap(const Rec& r, qint64 headerOffset, qint64 headerSize, qint64 bitsOffset,
                    Canvas& canvas) {
    if (headerSize <= 0 || !r.reader().contains(headerOffset, headerSize))
        return QImage();
    if (canvas.measuring())
        return QImage(1, 1, QImage::Format_ARGB32);
    const dib::Source source{r.bytes(), headerOffset, bitsOffset, false};
    const auto size = dib::measure(source);
    if (!size || size->width <= 0 || size->height <= 0 || size->width > kMaxDimension ||
        size->height > kMaxDimension || !canvas.charge(size->width * size->height))
        return QImage();
    return dib::decode(source).image;
}

QList<QRectF> regionRects(const Rec& r, qint64 dataOffset) {
    // RGNDATAHEADER: size, type, count, region size, bounds; then RECTLs.
    QList<QRectF> rects;
    const qint64 count = qMin<qint64>(r.u(dataOffset + 8), kMaxRegionRects);
    for (qint64 n = 0; n < count; ++n) {
        const qint64 at = dataOffset + 32 + n * 16;
        if (!r.reader().contains(at, 16))
            break;
        rects.append(r.rect(at));
    }
    return rects;
}

GdiObject fontFrom(const Rec& r) {
    GdiObject font;
    font.kind = GdiObject::kFont;
    font.font.height = r.i(12);
    font.font.width = r.i(16);
    font.font.escapement = r.i(20);
    font.font.weight = r.i(28);
    font.font.italic = r.reader().u8(32).value_or(0);
    font.font.underline = r.reader().u8(33).value_or(0);
    font.font.strikeOut = r.reader().u8(34).value_or(0);
    font.font.charSet = r.reader().u8(35).value_or(0);
    QString face;
    for (qint64 n = 0; n < 32; ++n) {
        const auto c = r.reader().u16(40 + n * 2);
        if (!c || *c == 0)
            break;
        face.append(QChar(*c));
    }
    font.font.face = face;
    return font;
}

// Text of ExtTextOutA/W: the EMRTEXT structure at byte 36.
void extTextOut(const Rec& r, bool wide, Canvas& canvas) {
    const QPointF origin = r.point(36);
    const qint64 count = r.u(44);
    const qint64 textOffset = r.u(48);
    const int options = int(r.u(52));
    const QRectF rect = r.rect(56);
    const qint64 dxOffset = r.u(72);
    QString text;
    const auto bytes = r.reader().slice(textOffset, count * (wide ? 2 : 1));
    if (bytes) {
        if (wide) {
            text.resize(count);
            for (qint64 n = 0; n < count; ++n)
                text[n] = QChar(*r.reader().u16(textOffset + n * 2));
        } else {
            text = QString::fromLatin1(*bytes);
        }
    }
    QList<double> advances;
    // ETO_PDY gives a vertical advance after each horizontal one.
    const qint64 stride = (options & 0x2000) ? 8 : 4;
    if (dxOffset > 0 && r.reader().contains(dxOffset, count * stride)) {
        advances.reserve(count);
        for (qint64 n = 0; n < count; ++n)
            advances.append(r.i(dxOffset + n * stride));
    }
    canvas.text(origin, text, advances, options, rect);
}

void smallTextOut(const Rec& r, Canvas& canvas) {
    constexpr int kNoRect = 0x100;
    constexpr int kSmallChars = 0x200;
    const QPointF origin = r.point(8);
    const qint64 count = r.u(16);
    const int options = int(r.u(20));
    qint64 offset = 36;
    QRectF rect;
    if (!(options & kNoRect)) {
        rect = r.rect(offset);
        offset += 16;
    }
    QString text;
    if (options & kSmallChars) {
        if (const auto bytes = r.reader().slice(offset, count))
            text = QString::fromLatin1(*bytes);
    } else if (r.reader().contains(offset, count * 2)) {
        text.resize(count);
        for (qint64 n = 0; n < count; ++n)
            text[n] = QChar(*r.reader().u16(offset + n * 2));
    }
    canvas.text(origin, text, {}, options, rect);
}

// PolyDraw: points, each with a type: move, line or Bézier, optionally
// closing the figure.
void polyDraw(const Rec& r, bool small, Canvas& canvas) {
    const qint64 count = r.u(24);
    const QPolygonF points = r.points(28, count, small);
    if (points.size() != count)
        return;
    const qint64 typesOffset = 28 + count * (small ? 4 : 8);
    const auto types = r.reader().slice(typesOffset, count);
    if (!types)
        return;
    // Outside a path bracket the figure is drawn at once, as its own path.
    const bool ownPath = !canvas.inPath();
    if (ownPath)
        canvas.beginPath();
    for (qint64 n = 0; n < count; ++n) {
        const quint8 type = quint8((*types)[n]);
        switch (type & 0x06) {
            case 0x06:  // move
                canvas.moveTo(points[n]);
                break;
            case 0x04:  // Bézier: three points
                if (n + 2 < count) {
                    canvas.polyBezier(QPolygonF{points[n], points[n + 1], points[n + 2]}, true);
                    n += 2;
                }
                break;
            default:  // line
                canvas.lineTo(points[n]);
                break;
        }
        if (type & 0x01)
            canvas.closeFigure();
    }
    if (ownPath) {
        canvas.endPath();
        canvas.strokePath();
    }
}

void playRecord(quint32 type, const Rec& r, Canvas& canvas) {
    switch (type) {
        case kPolyBezier:
        case kPolyBezier16:
            canvas.polyBezier(r.points(28, r.u(24), type == kPolyBezier16), false);
            break;
        case kPolyBezierTo:
        case kPolyBezierTo16:
            canvas.polyBezier(r.points(28, r.u(24), type == kPolyBezierTo16), true);
            break;
        case kPolygon:
        case kPolygon16:
            canvas.polygon(r.points(28, r.u(24), type == kPolygon16));
            break;
        case kPolyline:
        case kPolyline16:
            canvas.polyline(r.points(28, r.u(24), type == kPolyline16));
            break;
        case kPolylineTo:
        case kPolylineTo16:
            canvas.polylineTo(r.points(28, r.u(24), type == kPolylineTo16));
            break;
        case kPolyPolyline:
        case kPolyPolyline16:
            canvas.polyPolyline(polyPolygons(r, type == kPolyPolyline16));
            break;
        case kPolyPolygon:
        case kPolyPolygon16:
            canvas.polyPolygon(polyPolygons(r, type == kPolyPolygon16));
            break;
        case kPolyDraw:
        case kPolyDraw16:
            polyDraw(r, type == kPolyDraw16, canvas);
            break;
        case kSetWindowExtEx:
            canvas.setWindowExt(r.size(8));
            break;
        case kSetWindowOrgEx:
            canvas.setWindowOrg(r.point(8));
            break;
        case kSetViewportExtEx:
            canvas.setViewportExt(r.size(8));
            break;
        case kSetViewportOrgEx:
            canvas.setViewportOrg(r.point(8));
            break;
        case kScaleViewportExtEx:
            canvas.scaleViewportExt(r.i(8), r.i(12), r.i(16), r.i(20));
            break;
        case kScaleWindowExtEx:
            canvas.scaleWindowExt(r.i(8), r.i(12), r.i(16), r.i(20));
            break;
        case kSetPixelV:
            canvas.setPixel(r.point(8), metafile::colourRef(r.u(16)));
            break;
        case kSetMapMode:
            canvas.setMapMode(int(r.u(8)));
            break;
        case kSetBkMode:
            canvas.setBackgroundMode(int(r.u(8)));
            break;
        case kSetPolyFillMode:
            canvas.setPolyFillMode(int(r.u(8)));
            break;
        case kSetRop2:
            canvas.setRop2(int(r.u(8)));
            break;
        case kSetTextAlign:
            canvas.setTextAlign(int(r.u(8)));
            break;
        case kSetTextColor:
            canvas.setTextColour(metafile::colourRef(r.u(8)));
            break;
        case kSetBkColor:
            canvas.setBackgroundColour(metafile::colourRef(r.u(8)));
            break;
        case kSetArcDirection:
            canvas.setArcDirection(int(r.u(8)));
            break;
        case kMoveToEx:
            canvas.moveTo(r.point(8));
            break;
        case kLineTo:
            canvas.lineTo(r.point(8));
            break;
        case kExcludeClipRect:
            canvas.excludeClipRect(r.rect(8));
            break;
        case kIntersectClipRect:
            canvas.intersectClipRect(r.rect(8));
            break;
        case kExtSelectClipRgn:
            canvas.selectClipRegion(r.u(8) == 0 ? QList<QRectF>() : regionRects(r, 16),
                                    int(r.u(12)));
            break;
        case kSaveDc:
            canvas.save();
            break;
        case kRestoreDc:
            canvas.restore(r.i(8));
            break;
        case kSetWorldTransform:
            canvas.setWorldTransform(r.xform(8));
            break;
        case kModifyWorldTransform:
            canvas.modifyWorldTransform(r.xform(8), int(r.u(32)));
            break;
        case kSelectObject:
            canvas.selectObject(r.u(8));
            break;
        case kDeleteObject:
            canvas.deleteObject(r.u(8));
            break;
        case kCreatePen: {
            GdiObject pen;
            pen.kind = GdiObject::kPen;
            pen.style = int(r.u(12));
            pen.width = r.i(16);
            pen.cosmetic = pen.width == 0;
            pen.colour = metafile::colourRef(r.u(24));
            canvas.createObjectAt(r.u(8), pen);
            break;
        }
        case kExtCreatePen: {
            constexpr quint32 kGeometric = 0x00010000;
            GdiObject pen;
            pen.kind = GdiObject::kPen;
            const quint32 style = r.u(28);
            pen.style = int(style & 0xffff);
            pen.width = r.u(32) > 0x7fffffff ? 0 : double(r.u(32));
            pen.cosmetic = !(style & kGeometric) || pen.width == 0;
            pen.colour = metafile::colourRef(r.u(40));
            // A brush style of "null" makes the pen invisible too.
            if (r.u(36) == metafile::kBsNull)
                pen.style = metafile::kPsNull;
            const qint64 entries = qMin<qint64>(r.u(48), 16);
            for (qint64 n = 0; n < entries && r.reader().contains(52 + n * 4, 4); ++n)
                pen.dashes.append(r.u(52 + n * 4));
            canvas.createObjectAt(r.u(8), pen);
            break;
        }
        case kCreateBrushIndirect: {
            GdiObject brush;
            brush.kind = GdiObject::kBrush;
            brush.style = int(r.u(12));
            brush.colour = metafile::colourRef(r.u(16));
            brush.hatch = int(r.u(20));
            canvas.createObjectAt(r.u(8), brush);
            break;
        }
        case kCreateMonoBrush:
        case kCreateDibPatternBrushPt: {
            GdiObject brush;
            brush.kind = GdiObject::kBrush;
            brush.style = metafile::kBsDibPatternPt;
            brush.colour = Qt::gray;
            brush.pattern = recordBitmap(r, r.u(16), r.u(20), r.u(24), canvas);
            canvas.createObjectAt(r.u(8), brush);
            break;
        }
        case kCreatePalette:
            canvas.createObjectAt(r.u(8), GdiObject());
            break;
        case kExtCreateFontIndirectW:
            canvas.createObjectAt(r.u(8), fontFrom(r));
            break;
        case kAngleArc:
            canvas.angleArc(r.point(8), r.u(16), r.f(20), r.f(24));
            break;
        case kEllipse:
            canvas.ellipse(r.rect(8));
            break;
        case kRectangle:
            canvas.rectangle(r.rect(8));
            break;
        case kRoundRect:
            canvas.roundRect(r.rect(8), r.size(24));
            break;
        case kArc:
        case kChord:
        case kPie:
        case kArcTo: {
            const auto kind = type == kArc     ? metafile::kArc
                              : type == kChord ? metafile::kChord
                              : type == kPie   ? metafile::kPie
                                               : metafile::kArcTo;
            canvas.arc(kind, r.rect(8), r.point(24), r.point(32));
            break;
        }
        case kBeginPath:
            canvas.beginPath();
            break;
        case kEndPath:
            canvas.endPath();
            break;
        case kCloseFigure:
            canvas.closeFigure();
            break;
        case kFillPath:
            canvas.fillPath();
            break;
        case kStrokeAndFillPath:
            canvas.strokeAndFillPath();
            break;
        case kStrokePath:
            canvas.strokePath();
            break;
        case kSelectClipPath:
            canvas.selectClipPath(int(r.u(8)));
            break;
        case kAbortPath:
            canvas.abortPath();
            break;
        case kFillRgn:
            if (const auto brush = canvas.objectAt(r.u(28));
                brush && brush->kind == GdiObject::kBrush)
                canvas.fillRects(regionRects(r, 32), *brush);
            break;
        case kPaintRgn: {
            GdiObject solid;
            solid.kind = GdiObject::kBrush;
            canvas.fillRects(regionRects(r, 28), solid);
            break;
        }
        case kBitBlt:
        case kStretchBlt:
        case kAlphaBlend: {
            const QRectF dest(r.point(24), r.size(32));
            const quint32 rop = type == kAlphaBlend ? kSrcCopy : r.u(40);
            const qint64 bmiSize = r.u(88);
            if (bmiSize == 0) {
                canvas.patBlt(dest, rop);
                break;
            }
            const QImage image = recordBitmap(r, r.u(84), bmiSize, r.u(92), canvas);
            const QSizeF sourceSize = type == kBitBlt ? r.size(32) : r.size(100);
            const double alpha = type == kAlphaBlend ? r.reader().u8(42).value_or(255) / 255.0 : 1;
            canvas.bitmap(dest, image, QRectF(r.point(44), sourceSize), rop, alpha);
            break;
        }
        case kStretchDiBits: {
            const QImage image = recordBitmap(r, r.u(48), r.u(52), r.u(56), canvas);
            const QRectF dest(r.point(24), r.size(72));
            // The source rectangle is measured from the bitmap's bottom row.
            const double height = r.i(44);
            const QRectF source(r.i(32), image.height() - r.i(36) - height, r.i(40), height);
            canvas.bitmap(dest, image, source, r.u(68));
            break;
        }
        case kSetDiBitsToDevice: {
            const QImage image = recordBitmap(r, r.u(48), r.u(52), r.u(56), canvas);
            const QSizeF size = r.size(40);
            const QRectF dest(r.point(24), size);
            const QRectF source(r.i(32), image.height() - r.i(36) - size.height(), size.width(),
                                size.height());
            canvas.bitmap(dest, image, source, kSrcCopy);
            break;
        }
        case kExtTextOutA:
        case kExtTextOutW:
            extTextOut(r, type == kExtTextOutW, canvas);
            break;
        case kSmallTextOut:
            smallTextOut(r, canvas);
            break;
        default:
            // Comments (including EMF+), palettes, colour management and the
            // rest change nothing we draw.
            break;
    }
}

// Plays every record after the header. A record that claims more bytes than
// are left ends the picture there.
void play(const ByteReader& file, const Header& header, Canvas& canvas) {
    canvas.resizeTable(header.handles);
    qint64 p = header.size;
    for (qint64 n = 0; n < kMaxRecords && !canvas.exhausted(); ++n) {
        const auto type = file.u32(p);
        const auto recordSize = file.u32(p + 4);
        if (!type || !recordSize || *type == kEof)
            return;
        if (*recordSize < kRecordHeaderSize || !file.contains(p, *recordSize))
            return;
        playRecord(*type, Rec(*file.slice(p, *recordSize)), canvas);
        p += *recordSize;
    }
}

}  // namespace

bool sniff(QByteArrayView bytes) {
    const ByteReader reader(bytes);
    const auto type = reader.u32(0);
    const auto signature = reader.u32(40);
    return type && signature && *type == kHeaderType && *signature == kSignature;
}

DecodeResult decode(QByteArrayView bytes, QSize renderSize) {
    const ByteReader file(bytes);
    const auto header = file.read<Header>(0);
    if (!header)
        return DecodeResult::failure(QStringLiteral("the metafile header is cut short"));
    if (header->type != kHeaderType || header->signature != kSignature ||
        header->size < sizeof(Header) || !file.contains(0, header->size))
        return DecodeResult::failure(QStringLiteral("the metafile header is not valid"));

    // The reference device: how many of its pixels make a millimetre.
    double pxPerMmX = 96 / 25.4;
    double pxPerMmY = 96 / 25.4;
    if (header->deviceWidth > 0 && header->deviceHeight > 0 && header->deviceWidthMm > 0 &&
        header->deviceHeightMm > 0) {
        pxPerMmX = double(header->deviceWidth) / header->deviceWidthMm;
        pxPerMmY = double(header->deviceHeight) / header->deviceHeightMm;
    }
    // The frame (hundredths of a millimetre) is the picture's extent; its
    // size at 96 pixels per inch is the picture's size. Without a usable
    // frame the bounds, in device pixels, stand in for it.
    const QRectF frameMm(QPointF(header->frameLeft, header->frameTop),
                         QPointF(header->frameRight, header->frameBottom));
    QRectF frameDevice;
    QSizeF pixels;
    if (frameMm.width() > 0 && frameMm.height() > 0) {
        frameDevice = QRectF(frameMm.x() * pxPerMmX / 100, frameMm.y() * pxPerMmY / 100,
                             frameMm.width() * pxPerMmX / 100, frameMm.height() * pxPerMmY / 100);
        pixels = frameMm.size() * (96 / 2540.0);
    } else {
        frameDevice =
            QRectF(QPointF(header->boundsLeft, header->boundsTop),
                   QPointF(double(header->boundsRight) + 1, double(header->boundsBottom) + 1));
        pixels = frameDevice.size();
    }
    // Some writers give a frame of the right size in the wrong place: the
    // drawing, as the header's bounds record it, lies mostly outside it (and
    // those bounds may ignore the window origin too). The picture then shows
    // what the records draw, measured by playing them without painting.
    const QRectF bounds(QPointF(header->boundsLeft, header->boundsTop),
                        QPointF(double(header->boundsRight) + 1, double(header->boundsBottom) + 1));
    if (bounds.width() > 1 && bounds.height() > 1) {
        const QRectF common = bounds.intersected(frameDevice);
        if (common.width() * common.height() < bounds.width() * bounds.height() / 2) {
            Canvas measure(nullptr, Canvas::Flavour::Emf, QTransform());
            measure.setDeviceResolution(pxPerMmX, pxPerMmY);
            play(file, *header, measure);
            const QRectF drawn = measure.drawnBounds();
            frameDevice = (drawn.width() > 1 && drawn.height() > 1) ? drawn : bounds;
        }
    }
    if (!(frameDevice.width() > 0) || !(frameDevice.height() > 0) || !(pixels.width() >= 0.5) ||
        !(pixels.height() >= 0.5))
        return DecodeResult::failure(QStringLiteral("the metafile has no size"));

    const QSizeF target = metafile::chooseRenderPixels(pixels, renderSize);
    const QImage image =
        metafile::render(target, frameDevice, Canvas::Flavour::Emf, [&](Canvas& canvas) {
            canvas.setDeviceResolution(pxPerMmX, pxPerMmY);
            play(file, *header, canvas);
        });
    if (image.isNull())
        return DecodeResult::failure(QStringLiteral("out of memory for the picture"));
    return {image, QString()};
}

}  // namespace formats::picture::emf
