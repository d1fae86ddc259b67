/*
 * Decodes an EMF metafile into a QImage by replaying its records onto a metafile Canvas. decode
 * checks the header and works out the reference device's pixels per millimetre. It then finds the
 * picture's extent from the frame or the bounds, and sometimes plays every record once on a
 * measuring canvas to learn where the drawing really lies. It renders through metafile::render,
 * which plays the records again on a painting canvas. play walks the records by their declared
 * sizes and hands each to playRecord, which turns it into Canvas calls with the help of the point,
 * text, bitmap, region and GDI-object readers above it. The canvas carries all drawing state from
 * record to record (object table, transforms, open path), so records must be played in file order.
 */
#include "formats/picture/EmfDecoder.h"

#include "formats/picture/ByteReader.h"
#include "formats/picture/DibReader.h"
#include "formats/picture/EmfRecords.h"
#include "formats/picture/MetafileCanvas.h"

#include <bit>

namespace formats::picture::emf {

namespace {

using gdi::RasterOp;
using metafile::Canvas;
using metafile::GdiObject;

// Upper bound on the records played in one pass; together with the canvas's exhausted() check it
// limits the work a file made of many tiny records can cause.
constexpr qint64 kMaxRecords = 2'000'000;
// Rectangles of one region that we combine; more is a hostile file.
constexpr qint64 kMaxRegionRects = 4096;
// At most this many dash and gap lengths of a user-styled pen are kept.
constexpr qint64 kMaxStyleEntries = 16;

QPointF toPoint(PointL p) {
    return QPointF(p.x, p.y);
}

QSizeF toSize(SizeL s) {
    return QSizeF(s.cx, s.cy);
}

// The corners are taken as they stand, so a box with right below left gives a QRectF of negative
// width rather than a normalised one.
QRectF toRect(RectL r) {
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

// QTransform's constructor takes m11, m12, m21, m22, dx, dy in the same order as the XForm fields,
// so they map one to one.
QTransform toTransform(const XForm& x) {
    return QTransform(x.m11, x.m12, x.m21, x.m22, x.dx, x.dy);
}

// One record's bytes, its header included. A structure read past the
// record's end has that part zeroed, which draws nothing harmful.
class Record {
public:
    // The reader and the byte view cover the same bytes, starting at the record header, so every
    // offset passed to as, at, points and the text readers counts from the record's first byte.
    explicit Record(QByteArrayView bytes) : m_reader(bytes), m_bytes(bytes) {}

    RecordType type() const { return RecordType(as<RecordHeader>().type); }

    template <typename T>
    T as() const {
        // Reading at offset 0 means each structure read this way describes the whole record,
        // header first, which is why the data after it is found at sizeof of that structure.
        return m_reader.readPadded<T>(0);
    }
    template <typename T>
    T at(qint64 offset) const {
        return m_reader.readPadded<T>(offset);
    }
    const ByteReader& reader() const { return m_reader; }
    QByteArrayView bytes() const { return m_bytes; }

    // `count` points from `offset`: PointS in the 16-bit records, else
    // PointL. Empty unless the record holds them all.
    QPolygonF points(qint64 offset, qint64 count, bool small) const {
        QPolygonF out;
        const qint64 each = small ? sizeof(gdi::PointS) : sizeof(PointL);
        // Checking the whole span first makes a list that runs past the record come back empty
        // rather than cut short; for example, 4 PointS points need 16 bytes from `offset`.
        if (count <= 0 || !m_reader.contains(offset, count * each))
            return out;
        out.reserve(count);
        for (qint64 n = 0; n < count; ++n) {
            const qint64 at = offset + n * each;
            if (small) {
                const auto p = m_reader.readPadded<gdi::PointS>(at);
                out.append(QPointF(p.x, p.y));
            } else {
                out.append(toPoint(m_reader.readPadded<PointL>(at)));
            }
        }
        return out;
    }

    // `count` UTF-16 characters from `offset`; empty unless all are there.
    QString utf16(qint64 offset, qint64 count) const {
        QString text;
        if (count <= 0 || !m_reader.contains(offset, count * 2))
            return text;
        text.resize(count);
        for (qint64 n = 0; n < count; ++n)
            text[n] = QChar(m_reader.u16(offset + n * 2).valueOr(0));
        return text;
    }

    // `count` 8-bit characters from `offset`; empty unless all are there.
    QString latin1(qint64 offset, qint64 count) const {
        // slice fails unless all `count` bytes are in the record, which gives the empty string.
        const auto bytes = m_reader.slice(offset, count);
        return bytes ? QString::fromLatin1(*bytes) : QString();
    }

private:
    ByteReader m_reader;
    QByteArrayView m_bytes;
};

// The 16-bit record variants store their coordinates as PointS; every other record that holds
// points uses PointL.
bool isSmall(RecordType type) {
    switch (type) {
        case RecordType::PolyBezier16:
        case RecordType::Polygon16:
        case RecordType::Polyline16:
        case RecordType::PolyBezierTo16:
        case RecordType::PolylineTo16:
        case RecordType::PolyPolyline16:
        case RecordType::PolyPolygon16:
        case RecordType::PolyDraw16:
            return true;
        default:
            return false;
    }
}

// The points of a PolyRecord.
QPolygonF polyPoints(const Record& r) {
    // The points start right after the PolyRecord structure, and their size follows from isSmall.
    return r.points(sizeof(PolyRecord), r.as<PolyRecord>().count, isSmall(r.type()));
}

// Layout: the PolyPolyRecord, then one 32-bit point count per polygon, then the points of all
// polygons back to back. For example, counts 3 and 4 in a 16-bit record put the first polygon at 8
// bytes past the counts and the second 12 bytes after that. Reading stops at the first polygon
// that is incomplete, so the polygons before it are still returned.
QList<QPolygonF> polyPolygons(const Record& r) {
    const auto head = r.as<PolyPolyRecord>();
    const bool small = isSmall(r.type());
    const qint64 count = head.numberOfPolygons;
    const qint64 total = head.count;
    const qint64 countsOffset = sizeof(PolyPolyRecord);
    QList<QPolygonF> out;
    // When the counts themselves are not all in the record, no polygon is returned.
    if (!r.reader().contains(countsOffset, count * 4))
        return out;
    qint64 offset = countsOffset + count * 4;
    qint64 used = 0;
    for (qint64 n = 0; n < count; ++n) {
        const qint64 points = r.reader().u32(countsOffset + n * 4).valueOr(0);
        used += points;
        // The running sum of the per-polygon counts must stay within the header's total point
        // count.
        if (used > total)
            break;
        const QPolygonF polygon = r.points(offset, points, small);
        // points returns an empty polygon when its points are not all present, so a size mismatch
        // marks the record's end. A count of zero matches an empty polygon and is appended.
        if (polygon.size() != points)
            break;
        out.append(polygon);
        // The next polygon's points begin right after this one's, using the same point size that
        // points used.
        offset += points * (small ? qint64(sizeof(gdi::PointS)) : qint64(sizeof(PointL)));
    }
    return out;
}

// A bitmap the record holds at the given header and bits offsets, if the
// budget allows decoding it; a placeholder when only measuring.
QImage recordBitmap(const Record& r, qint64 headerOffset, qint64 headerSize, qint64 bitsOffset,
                    Canvas& canvas) {
    // A bitmap is only looked for when its header has a positive size and lies wholly inside the
    // record.
    if (headerSize <= 0 || !r.reader().contains(headerOffset, headerSize))
        return QImage();
    // The measuring pass only needs a non-null image, so it gets 1×1 and neither decodes nor
    // spends the canvas's pixel budget.
    if (canvas.measuring())
        return QImage(1, 1, QImage::Format_ARGB32);
    // Not an icon: the header's height is the pixel rows alone, and the record supplies where the
    // bits start.
    const dib::Source source{r.bytes(), headerOffset, bitsOffset, false};
    const auto size = dib::measure(source);
    // Each side is checked against kMaxDimension before the product is charged, so the
    // multiplication stays small. A 1000×800 bitmap charges 800,000, and a refused charge gives a
    // null image.
    if (!size || size->width <= 0 || size->height <= 0 || size->width > kMaxDimension ||
        size->height > kMaxDimension || !canvas.charge(size->width * size->height))
        return QImage();
    return dib::decode(source).valueOr(QImage());
}

// The rectangles of the region data at `dataOffset`, in device units.
QList<QRectF> regionRects(const Record& r, qint64 dataOffset) {
    QList<QRectF> rects;
    const auto data = r.at<RegionDataHeader>(dataOffset);
    // The header's rectangle count is capped before the loop, and the loop also stops at the first
    // rectangle that is not wholly in the record.
    const qint64 count = qMin<qint64>(data.countRects, kMaxRegionRects);
    // The rectangles follow the RegionDataHeader directly, one RectL each.
    const qint64 first = dataOffset + qint64(sizeof(RegionDataHeader));
    for (qint64 n = 0; n < count; ++n) {
        const qint64 at = first + n * qint64(sizeof(RectL));
        if (!r.reader().contains(at, sizeof(RectL)))
            break;
        rects.append(toRect(r.at<RectL>(at)));
    }
    return rects;
}

GdiObject fontFrom(const ExtCreateFontIndirectRecord& record) {
    GdiObject font;
    font.kind = GdiObject::Kind::Font;
    font.font.height = record.height;
    font.font.width = record.width;
    font.font.escapement = record.escapement;
    font.font.weight = record.weight;
    font.font.italic = record.italic;
    font.font.underline = record.underline;
    font.font.strikeOut = record.strikeOut;
    font.font.charSet = record.charSet;
    // The face name is taken up to its first zero, or all 32 units when it has none.
    qsizetype length = 0;
    while (length < 32 && record.faceName[length] != 0)
        ++length;
    font.font.face = QString::fromUtf16(record.faceName, length);
    return font;
}

GdiObject penFrom(const CreatePenRecord& record) {
    GdiObject pen;
    pen.kind = GdiObject::Kind::Pen;
    pen.penStyle = record.penStyle;
    // Only the x of the width point is used; a width of zero makes the pen cosmetic.
    pen.width = record.width.x;
    pen.cosmetic = pen.width == 0;
    pen.colour = record.colour.colour();
    return pen;
}

GdiObject penFrom(const Record& r, const ExtCreatePenRecord& record) {
    GdiObject pen;
    pen.kind = GdiObject::Kind::Pen;
    // Keeps the low 16 bits of the style; the geometric flag is tested on the full value on the
    // next lines.
    pen.penStyle = record.penStyle & 0xffff;
    // A width that would not fit a signed 32-bit value is treated as 0, which also makes the pen
    // cosmetic below.
    pen.width = record.width > 0x7fffffff ? 0 : double(record.width);
    pen.cosmetic = !(record.penStyle & gdi::kPenGeometric) || pen.width == 0;
    pen.colour = record.colour.colour();
    // A brush style of "null" makes the pen invisible too.
    if (gdi::BrushStyle(record.brushStyle) == gdi::BrushStyle::Null)
        pen.penStyle = quint32(gdi::PenLine::Null);
    // The dash and gap lengths follow the ExtCreatePenRecord as 32-bit values. Reading stops at
    // the first one past the record's end, so a short record keeps the lengths before that point.
    const qint64 entries = qMin<qint64>(record.numberOfStyleEntries, kMaxStyleEntries);
    const qint64 first = sizeof(ExtCreatePenRecord);
    for (qint64 n = 0; n < entries; ++n) {
        const auto length = r.reader().u32(first + n * 4);
        if (!length)
            break;
        pen.dashes.append(*length);
    }
    return pen;
}

GdiObject brushFrom(const CreateBrushIndirectRecord& record) {
    GdiObject brush;
    brush.kind = GdiObject::Kind::Brush;
    brush.brushStyle = gdi::BrushStyle(record.brushStyle);
    brush.colour = record.colour.colour();
    brush.hatch = gdi::HatchStyle(record.brushHatch);
    return brush;
}

// Text of ExtTextOutA/W: an EmrText whose string and advances lie at the
// offsets it gives.
void extTextOut(const Record& r, Canvas& canvas) {
    const EmrText emrText = r.as<ExtTextOutRecord>().text;
    const bool wide = r.type() == RecordType::ExtTextOutW;
    // Both offsets in the EmrText count from the record's first byte, and `chars` gives the
    // string's length in characters of either width.
    const qint64 count = emrText.chars;
    const QString text =
        wide ? r.utf16(emrText.offString, count) : r.latin1(emrText.offString, count);
    QList<double> advances;
    // With Pdy each horizontal advance has a vertical one after it.
    const qint64 stride = gdi::hasOption(emrText.options, gdi::TextOption::Pdy) ? 8 : 4;
    const qint64 dxOffset = emrText.offDx;
    // Advances are only passed when an offset is given and the whole array is present. For
    // example, 5 characters with Pdy need 40 bytes at offDx. Otherwise the canvas gets an empty
    // list.
    if (dxOffset > 0 && r.reader().contains(dxOffset, count * stride)) {
        advances.reserve(count);
        for (qint64 n = 0; n < count; ++n)
            advances.append(r.reader().i32(dxOffset + n * stride).valueOr(0));
    }
    canvas.text(toPoint(emrText.reference), text, advances, emrText.options,
                toRect(emrText.rectangle));
}

// Layout: the SmallTextOutRecord, then a clip rectangle unless NoRect is set, then the characters,
// one byte each with SmallChars and two bytes otherwise. Without the rectangle `rect` stays a null
// QRectF, and no advances are ever passed.
void smallTextOut(const Record& r, Canvas& canvas) {
    const auto record = r.as<SmallTextOutRecord>();
    const qint64 count = record.chars;
    qint64 offset = sizeof(SmallTextOutRecord);
    QRectF rect;
    if (!gdi::hasOption(record.options, gdi::TextOption::NoRect)) {
        rect = toRect(r.at<RectL>(offset));
        offset += sizeof(RectL);
    }
    const QString text = gdi::hasOption(record.options, gdi::TextOption::SmallChars)
                             ? r.latin1(offset, count)
                             : r.utf16(offset, count);
    canvas.text(toPoint(record.reference), text, {}, record.options, rect);
}

// PolyDraw: points, each with a type: move, line or Bézier, optionally
// closing the figure.
void polyDraw(const Record& r, Canvas& canvas) {
    // The point-type bytes follow the points, one per point. With 4 PointL points, for example,
    // they start 32 bytes after the PolyRecord. A record whose points or types are not all present
    // draws nothing.
    const bool small = isSmall(r.type());
    const qint64 count = r.as<PolyRecord>().count;
    const QPolygonF points = polyPoints(r);
    if (points.size() != count)
        return;
    const qint64 typesOffset =
        qint64(sizeof(PolyRecord)) +
        count * (small ? qint64(sizeof(gdi::PointS)) : qint64(sizeof(PointL)));
    const auto types = r.reader().slice(typesOffset, count);
    if (!types)
        return;
    // Outside a path bracket the figure is drawn at once, as its own path.
    const bool ownPath = !canvas.inPath();
    if (ownPath)
        canvas.beginPath();
    for (qint64 n = 0; n < count; ++n) {
        const quint8 type = quint8((*types)[n]);
        switch (type & kPointKindMask) {
            case kPointMoveTo:
                canvas.moveTo(points[n]);
                break;
            // A Bézier type uses this point and the next two. When fewer than two follow, the
            // point is skipped and the loop moves on.
            case kPointBezierTo:  // three points
                if (n + 2 < count) {
                    canvas.polyBezier(QPolygonF{points[n], points[n + 1], points[n + 2]}, true);
                    // The two extra control points are consumed here so that the loop's own
                    // increment lands on the next unused point.
                    n += 2;
                }
                break;
            default:  // kPointLineTo
                canvas.lineTo(points[n]);
                break;
        }
        if (type & kPointCloseFigure)
            canvas.closeFigure();
    }
    // Only a path opened here is ended and stroked with the current pen; inside the file's own
    // path bracket the figure joins that path instead.
    if (ownPath) {
        canvas.endPath();
        canvas.strokePath();
    }
}

// BitBlt, StretchBlt and AlphaBlend: a bitmap in the record, or none for a
// plain raster operation over the destination.
void blit(const Record& r, Canvas& canvas) {
    // The fields read here are shared by all three records; StretchBlt and AlphaBlend are read
    // again as StretchBltRecord for the source size, which BitBlt takes to be the destination
    // size.
    const auto blt = r.as<BitBltRecord>();
    const RecordType type = r.type();
    const QRectF dest(toPoint(blt.dest), toSize(blt.destSize));
    // AlphaBlend's raster operation field is a BLENDFUNCTION.
    const RasterOp rop =
        type == RecordType::AlphaBlend ? RasterOp::SrcCopy : RasterOp(blt.rasterOperation);
    // No bitmap header means a raster operation over the destination alone, so no bitmap is read.
    if (blt.cbBmiSrc == 0) {
        canvas.patBlt(dest, rop);
        return;
    }
    const QImage image = recordBitmap(r, blt.offBmiSrc, blt.cbBmiSrc, blt.offBitsSrc, canvas);
    const QSizeF sourceSize = type == RecordType::BitBlt ? toSize(blt.destSize)
                                                         : toSize(r.as<StretchBltRecord>().srcSize);
    const double alpha =
        type == RecordType::AlphaBlend
            ? std::bit_cast<BlendFunction>(blt.rasterOperation).sourceConstantAlpha / 255.0
            : 1;
    canvas.bitmap(dest, image, QRectF(toPoint(blt.src), sourceSize), rop, alpha);
}

// Each record's fields are read through as<T>, so a short record yields zero-filled fields instead
// of failing. Types not listed fall through to the default and draw nothing.
void playRecord(const Record& r, Canvas& canvas) {
    using gdi::ArcDirection;
    using gdi::BackgroundMode;
    using gdi::MapMode;
    using gdi::PolyFillMode;
    using gdi::RegionMode;
    using gdi::Rop2;
    const RecordType type = r.type();
    switch (type) {
        case RecordType::PolyBezier:
        case RecordType::PolyBezier16:
            // The second argument is true for the To forms and for PolyDraw's Bézier segments, and
            // false here.
            canvas.polyBezier(polyPoints(r), false);
            break;
        case RecordType::PolyBezierTo:
        case RecordType::PolyBezierTo16:
            canvas.polyBezier(polyPoints(r), true);
            break;
        case RecordType::Polygon:
        case RecordType::Polygon16:
            canvas.polygon(polyPoints(r));
            break;
        case RecordType::Polyline:
        case RecordType::Polyline16:
            canvas.polyline(polyPoints(r));
            break;
        case RecordType::PolylineTo:
        case RecordType::PolylineTo16:
            canvas.polylineTo(polyPoints(r));
            break;
        case RecordType::PolyPolyline:
        case RecordType::PolyPolyline16:
            canvas.polyPolyline(polyPolygons(r));
            break;
        case RecordType::PolyPolygon:
        case RecordType::PolyPolygon16:
            canvas.polyPolygon(polyPolygons(r));
            break;
        case RecordType::PolyDraw:
        case RecordType::PolyDraw16:
            polyDraw(r, canvas);
            break;
        case RecordType::SetWindowExtEx:
            canvas.setWindowExt(toSize(r.as<ExtentRecord>().extent));
            break;
        case RecordType::SetWindowOrgEx:
            canvas.setWindowOrg(toPoint(r.as<PointRecord>().point));
            break;
        case RecordType::SetViewportExtEx:
            canvas.setViewportExt(toSize(r.as<ExtentRecord>().extent));
            break;
        case RecordType::SetViewportOrgEx:
            canvas.setViewportOrg(toPoint(r.as<PointRecord>().point));
            break;
        case RecordType::ScaleViewportExtEx: {
            const auto scale = r.as<ScaleExtentRecord>();
            canvas.scaleViewportExt(scale.xNumerator, scale.xDenominator, scale.yNumerator,
                                    scale.yDenominator);
            break;
        }
        case RecordType::ScaleWindowExtEx: {
            const auto scale = r.as<ScaleExtentRecord>();
            canvas.scaleWindowExt(scale.xNumerator, scale.xDenominator, scale.yNumerator,
                                  scale.yDenominator);
            break;
        }
        case RecordType::SetPixelV: {
            const auto pixel = r.as<SetPixelRecord>();
            canvas.setPixel(toPoint(pixel.pixel), pixel.colour.colour());
            break;
        }
        case RecordType::SetMapMode:
            canvas.setMapMode(MapMode(r.as<ModeRecord>().mode));
            break;
        case RecordType::SetBkMode:
            canvas.setBackgroundMode(BackgroundMode(r.as<ModeRecord>().mode));
            break;
        case RecordType::SetPolyFillMode:
            canvas.setPolyFillMode(PolyFillMode(r.as<ModeRecord>().mode));
            break;
        case RecordType::SetRop2:
            canvas.setRop2(Rop2(r.as<ModeRecord>().mode));
            break;
        case RecordType::SetTextAlign:
            canvas.setTextAlign(gdi::TextAlignment::fromBits(r.as<ModeRecord>().mode));
            break;
        case RecordType::SetTextColor:
            canvas.setTextColour(r.as<ColourRecord>().colour.colour());
            break;
        case RecordType::SetBkColor:
            canvas.setBackgroundColour(r.as<ColourRecord>().colour.colour());
            break;
        case RecordType::SetArcDirection:
            canvas.setArcDirection(ArcDirection(r.as<ModeRecord>().mode));
            break;
        case RecordType::MoveToEx:
            canvas.moveTo(toPoint(r.as<PointRecord>().point));
            break;
        case RecordType::LineTo:
            canvas.lineTo(toPoint(r.as<PointRecord>().point));
            break;
        case RecordType::ExcludeClipRect:
            canvas.excludeClipRect(toRect(r.as<BoxRecord>().box));
            break;
        case RecordType::IntersectClipRect:
            canvas.intersectClipRect(toRect(r.as<BoxRecord>().box));
            break;
        case RecordType::ExtSelectClipRgn: {
            const auto select = r.as<ExtSelectClipRgnRecord>();
            // A region size of zero selects with an empty list; otherwise the region data follows
            // the ExtSelectClipRgnRecord.
            canvas.selectClipRegion(select.regionDataSize == 0
                                        ? QList<QRectF>()
                                        : regionRects(r, sizeof(ExtSelectClipRgnRecord)),
                                    RegionMode(select.regionMode));
            break;
        }
        case RecordType::SaveDc:
            canvas.save();
            break;
        case RecordType::RestoreDc:
            canvas.restore(r.as<RestoreDcRecord>().savedDc);
            break;
        case RecordType::SetWorldTransform:
            canvas.setWorldTransform(toTransform(r.as<SetWorldTransformRecord>().transform));
            break;
        case RecordType::ModifyWorldTransform: {
            const auto modify = r.as<ModifyWorldTransformRecord>();
            canvas.modifyWorldTransform(toTransform(modify.transform),
                                        gdi::WorldTransformMode(modify.mode));
            break;
        }
        case RecordType::SelectObject:
            canvas.selectObject(r.as<ObjectRecord>().objectIndex);
            break;
        case RecordType::DeleteObject:
            canvas.deleteObject(r.as<ObjectRecord>().objectIndex);
            break;
        case RecordType::CreatePen: {
            const auto record = r.as<CreatePenRecord>();
            canvas.createObjectAt(record.objectIndex, penFrom(record));
            break;
        }
        case RecordType::ExtCreatePen: {
            const auto record = r.as<ExtCreatePenRecord>();
            canvas.createObjectAt(record.objectIndex, penFrom(r, record));
            break;
        }
        case RecordType::CreateBrushIndirect: {
            const auto record = r.as<CreateBrushIndirectRecord>();
            canvas.createObjectAt(record.objectIndex, brushFrom(record));
            break;
        }
        case RecordType::CreateMonoBrush:
        case RecordType::CreateDibPatternBrushPt: {
            // Both the monochrome and the DIB pattern records become a DibPatternPt brush carrying
            // the record's bitmap. The pattern is a null image when the bitmap is missing or over
            // budget, and 1×1 when measuring.
            const auto record = r.as<CreatePatternBrushRecord>();
            GdiObject brush;
            brush.kind = GdiObject::Kind::Brush;
            brush.brushStyle = gdi::BrushStyle::DibPatternPt;
            brush.colour = Qt::gray;
            brush.pattern = recordBitmap(r, record.offBmi, record.cbBmi, record.offBits, canvas);
            canvas.createObjectAt(record.objectIndex, brush);
            break;
        }
        case RecordType::CreatePalette:
            // The palette's index is still filled, with a default object, so later records using
            // that index find an entry in the table.
            canvas.createObjectAt(r.as<CreatePaletteRecord>().objectIndex, GdiObject());
            break;
        case RecordType::ExtCreateFontIndirectW: {
            const auto record = r.as<ExtCreateFontIndirectRecord>();
            canvas.createObjectAt(record.objectIndex, fontFrom(record));
            break;
        }
        case RecordType::AngleArc: {
            const auto arc = r.as<AngleArcRecord>();
            canvas.angleArc(toPoint(arc.centre), arc.radius, arc.startAngle, arc.sweepAngle);
            break;
        }
        case RecordType::Ellipse:
            canvas.ellipse(toRect(r.as<BoxRecord>().box));
            break;
        case RecordType::Rectangle:
            canvas.rectangle(toRect(r.as<BoxRecord>().box));
            break;
        case RecordType::RoundRect: {
            const auto round = r.as<RoundRectRecord>();
            canvas.roundRect(toRect(round.box), toSize(round.corner));
            break;
        }
        case RecordType::Arc:
        case RecordType::Chord:
        case RecordType::Pie:
        case RecordType::ArcTo: {
            using metafile::ArcKind;
            const auto arc = r.as<ArcRecord>();
            // Each of the four record types selects its own ArcKind, and all four share the
            // ArcRecord layout.
            const ArcKind kind = type == RecordType::Arc     ? ArcKind::Arc
                                 : type == RecordType::Chord ? ArcKind::Chord
                                 : type == RecordType::Pie   ? ArcKind::Pie
                                                             : ArcKind::ArcTo;
            canvas.arc(kind, toRect(arc.box), toPoint(arc.start), toPoint(arc.end));
            break;
        }
        case RecordType::BeginPath:
            canvas.beginPath();
            break;
        case RecordType::EndPath:
            canvas.endPath();
            break;
        case RecordType::CloseFigure:
            canvas.closeFigure();
            break;
        case RecordType::FillPath:
            canvas.fillPath();
            break;
        case RecordType::StrokeAndFillPath:
            canvas.strokeAndFillPath();
            break;
        case RecordType::StrokePath:
            canvas.strokePath();
            break;
        case RecordType::SelectClipPath:
            canvas.selectClipPath(RegionMode(r.as<ModeRecord>().mode));
            break;
        case RecordType::AbortPath:
            canvas.abortPath();
            break;
        case RecordType::FillRgn: {
            const auto fill = r.as<FillRgnRecord>();
            // The brush comes from the object table by index; when that slot is empty or holds no
            // brush, the region is not filled.
            if (const auto brush = canvas.objectAt(fill.brushIndex);
                brush && brush->kind == GdiObject::Kind::Brush)
                canvas.fillRects(regionRects(r, sizeof(FillRgnRecord)), *brush);
            break;
        }
        case RecordType::PaintRgn: {
            // PaintRgn fills with a default brush object built here, not with an entry of the
            // object table.
            GdiObject solid;
            solid.kind = GdiObject::Kind::Brush;
            canvas.fillRects(regionRects(r, sizeof(PaintRgnRecord)), solid);
            break;
        }
        case RecordType::BitBlt:
        case RecordType::StretchBlt:
        case RecordType::AlphaBlend:
            blit(r, canvas);
            break;
        case RecordType::StretchDiBits: {
            const auto blt = r.as<StretchDiBitsRecord>();
            const QImage image =
                recordBitmap(r, blt.offBmiSrc, blt.cbBmiSrc, blt.offBitsSrc, canvas);
            // The source rectangle is measured from the bitmap's bottom row.
            const double height = blt.srcSize.cy;
            // Flips the source's y to the image's top-down rows. For an image 100 rows high with
            // src.y 10 and height 20, the source rectangle's top is 100 − 10 − 20 = 70.
            const QRectF source(blt.src.x, image.height() - blt.src.y - height, blt.srcSize.cx,
                                height);
            canvas.bitmap(QRectF(toPoint(blt.dest), toSize(blt.destSize)), image, source,
                          RasterOp(blt.rasterOperation));
            break;
        }
        case RecordType::SetDiBitsToDevice: {
            const auto blt = r.as<SetDiBitsToDeviceRecord>();
            const QImage image =
                recordBitmap(r, blt.offBmiSrc, blt.cbBmiSrc, blt.offBitsSrc, canvas);
            // The destination takes the source's size, and the operation is always SrcCopy.
            const QSizeF size = toSize(blt.srcSize);
            const QRectF source(blt.src.x, image.height() - blt.src.y - size.height(), size.width(),
                                size.height());
            canvas.bitmap(QRectF(toPoint(blt.dest), size), image, source, RasterOp::SrcCopy);
            break;
        }
        case RecordType::ExtTextOutA:
        case RecordType::ExtTextOutW:
            extTextOut(r, canvas);
            break;
        case RecordType::SmallTextOut:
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
    // The object table is sized from the header's handle count before any record can create or
    // select an object.
    canvas.setTableSize(header.handles);
    // Playing starts right after the header record, whose size may exceed sizeof(Header).
    qint64 p = header.record.size;
    for (qint64 n = 0; n < kMaxRecords && !canvas.exhausted(); ++n) {
        const auto record = file.read<RecordHeader>(p);
        if (!record || RecordType(record->type) == RecordType::Eof)
            return;
        // Requiring at least a record header's size also rules out a size of zero, which would
        // leave `p` unchanged and replay the same record until kMaxRecords.
        if (record->size < sizeof(RecordHeader) || !file.contains(p, record->size))
            return;
        // The span was just checked, so the slice succeeds, and the record is given only its own
        // bytes.
        playRecord(Record(file.slice(p, record->size).valueOr(QByteArrayView())), canvas);
        p += record->size;
    }
}

bool isHeader(const Header& header) {
    // Both the record type and the signature must match; either alone is not enough.
    return RecordType(header.record.type) == RecordType::Header && header.signature == kSignature;
}

}  // namespace

bool sniff(QByteArrayView bytes) {
    // A short file reads as zeros past its end, which match neither field.
    return isHeader(ByteReader(bytes).readPadded<Header>(0));
}

Result<QImage> decode(QByteArrayView bytes, QSize renderSize, metafile::RenderCost* cost) {
    const ByteReader file(bytes);
    const auto header = file.read<Header>(0);
    // The header must be readable in full, not padded with zeros as in sniff.
    if (!header)
        return badData(QStringLiteral("the metafile header is cut short"));
    if (!isHeader(*header) || header->record.size < sizeof(Header) ||
        !file.contains(0, header->record.size))
        return badData(QStringLiteral("the metafile header is not valid"));

    // The reference device: how many of its pixels make a millimetre.
    double pxPerMmX = 96 / 25.4;
    double pxPerMmY = 96 / 25.4;
    const SizeL device = header->device;
    const SizeL millimeters = header->millimeters;
    if (device.cx > 0 && device.cy > 0 && millimeters.cx > 0 && millimeters.cy > 0) {
        pxPerMmX = double(device.cx) / millimeters.cx;
        pxPerMmY = double(device.cy) / millimeters.cy;
    }
    // The frame (hundredths of a millimetre) is the picture's extent; its
    // size at 96 pixels per inch is the picture's size. Without a usable
    // frame the bounds, in device pixels, stand in for it.
    const QRectF frameMm = toRect(header->frame);
    // The bounds are inclusive: their right and bottom pixels are drawn.
    const RectL boundsL = header->bounds;
    const QRectF bounds(QPointF(boundsL.left, boundsL.top),
                        QPointF(double(boundsL.right) + 1, double(boundsL.bottom) + 1));
    QRectF frameDevice;
    QSizeF pixels;
    if (frameMm.width() > 0 && frameMm.height() > 0) {
        // Hundredths of a millimetre become device units. A frame 21000 wide (210 mm) at 3.78
        // pixels per millimetre gives about 793.7, and the same width at 96 per inch also gives
        // pixels of 21000 × 96 / 2540 ≈ 793.7.
        frameDevice = QRectF(frameMm.x() * pxPerMmX / 100, frameMm.y() * pxPerMmY / 100,
                             frameMm.width() * pxPerMmX / 100, frameMm.height() * pxPerMmY / 100);
        pixels = frameMm.size() * (96 / 2540.0);
    } else {
        frameDevice = bounds;
        pixels = frameDevice.size();
    }
    // Some writers give a frame of the right size in the wrong place: the
    // drawing, as the header's bounds record it, lies mostly outside it (and
    // those bounds may ignore the window origin too). The picture then shows
    // what the records draw, measured by playing them without painting.
    if (bounds.width() > 1 && bounds.height() > 1) {
        const QRectF common = bounds.intersected(frameDevice);
        // Measuring is triggered when less than half of the bounds' area lies inside the frame.
        // For example, bounds of 100×100 that share only 40×100 with the frame give 4000 < 5000.
        if (common.width() * common.height() < bounds.width() * bounds.height() / 2) {
            // With no paint device and an identity transform, this canvas only records where
            // drawing lands, at the same device resolution as the real pass.
            Canvas measure(nullptr, Canvas::Flavour::Emf, QTransform());
            measure.setDeviceResolution(pxPerMmX, pxPerMmY);
            play(file, *header, measure);
            const QRectF drawn = measure.drawnBounds();
            // The measured area is used only when it is more than one unit each way; otherwise the
            // header's bounds are used.
            frameDevice = (drawn.width() > 1 && drawn.height() > 1) ? drawn : bounds;
        }
    }
    // Written as negations so that NaN widths and heights fail the check along with zero and
    // negative ones.
    if (!(frameDevice.width() > 0) || !(frameDevice.height() > 0) || !(pixels.width() >= 0.5) ||
        !(pixels.height() >= 0.5))
        return badData(QStringLiteral("the metafile has no size"));

    // The target size comes from the picture's size at 96 per inch and the requested render size.
    // render maps frameDevice onto it and runs the lambda with a painting canvas.
    const QSizeF target = metafile::chooseRenderPixels(pixels, renderSize);
    const QImage image = metafile::render(
        target, frameDevice, Canvas::Flavour::Emf,
        [&](Canvas& canvas) {
            // The resolution is set before playing, as in the measuring pass, so both passes place
            // the records alike.
            canvas.setDeviceResolution(pxPerMmX, pxPerMmY);
            play(file, *header, canvas);
        },
        cost);
    // render's null image is reported as running out of memory, distinct from badData for a
    // malformed file.
    if (image.isNull())
        return refused(QStringLiteral("out of memory for the picture"));
    return image;
}

}  // namespace formats::picture::emf
