/*
 * Turns a Windows metafile into a QImage. readLayout finds the optional placeable header and the
 * metafile header, forEachRecord walks the records that follow, and playRecord hands each one to a
 * metafile::Canvas. decode first fixes a frame: the placeable bounds, else the first window the
 * records set, else the bounds found by a measuring pass that plays every record without pixels.
 * It then plays the records again onto a rendering canvas whose initial window is that frame.
 * Record wraps one record's parameter bytes, and a read past their end comes back zero-padded, so
 * handlers never check lengths for fixed-size parameters.
 */
#include "formats/picture/WmfDecoder.h"

#include "formats/picture/ByteReader.h"
#include "formats/picture/DibReader.h"
#include "formats/picture/MetafileCanvas.h"
#include "formats/picture/WmfRecords.h"

#include <optional>

namespace formats::picture::wmf {

namespace {

using metafile::Canvas;
using metafile::GdiObject;

using gdi::RasterOp;

// Every record takes at least six bytes, so a file cannot hold more than a
// few million; this stops a loop over a file that is nothing but records.
constexpr qint64 kMaxRecords = 2'000'000;
// Units per inch when a placeable header gives none: twips, the usual value.
constexpr int kDefaultUnitsPerInch = 1440;

QPointF toPoint(ReversedPoint p) {
    return QPointF(p.x, p.y);
}

QSizeF toSize(ReversedSize s) {
    return QSizeF(s.width, s.height);
}

// Built from the two stored corners without normalizing, so a rectangle stored with right < left
// keeps a negative width for the canvas to deal with.
QRectF toRect(ReversedRect r) {
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

// One record: its function, its length, and its parameters (the bytes after
// the header). A parameter structure read past the record's end has that
// part zeroed, which draws nothing harmful.
class Record {
public:
    // `words` is the header's sizeInWords, which counts the whole record; `parameters` holds only
    // the bytes after the RecordHeader.
    Record(Function function, qint64 words, QByteArrayView parameters)
        : m_function(function), m_words(words), m_reader(parameters), m_bytes(parameters) {}

    Function function() const { return m_function; }
    // The whole record's length in 16-bit words, the header included.
    qint64 words() const { return m_words; }

    template <typename T>
    T as() const {
        // Reads a T from the first parameter byte. Missing trailing bytes read as zero, so a short
        // record yields zero coordinates, not a failure.
        return m_reader.readPadded<T>(0);
    }
    template <typename T>
    T at(qint64 offset) const {
        return m_reader.readPadded<T>(offset);
    }
    const ByteReader& reader() const { return m_reader; }
    QByteArrayView bytes() const { return m_bytes; }

    // `count` PointS from byte `offset`; empty when the record does not hold
    // them all.
    QPolygonF points(qint64 offset, qint64 count) const {
        QPolygonF out;
        const qint64 each = sizeof(gdi::PointS);
        // All `count` points must fit before any is read. For example, three points need 3 *
        // sizeof(gdi::PointS) bytes from `offset`. A partial polygon is never returned, and a zero
        // or negative count returns an empty one.
        if (count <= 0 || !m_reader.contains(offset, count * each))
            return out;
        out.reserve(count);
        for (qint64 i = 0; i < count; ++i) {
            const auto p = m_reader.readPadded<gdi::PointS>(offset + i * each);
            out.append(QPointF(p.x, p.y));
        }
        return out;
    }

    // The 8-bit string of `length` bytes at `offset`; empty when it is not
    // all there.
    QString text(qint64 offset, qint64 length) const {
        // slice gives nothing when the range runs past the record. Latin-1 maps each byte to
        // exactly one character, so the string length equals `length`.
        const auto bytes = m_reader.slice(offset, length);
        return bytes ? QString::fromLatin1(*bytes) : QString();
    }

private:
    Function m_function;
    qint64 m_words;
    ByteReader m_reader;
    QByteArrayView m_bytes;
};

// Strings in records are padded to a whole 16-bit word.
qint64 paddedLength(qint64 length) {
    // Rounds up to an even byte count: 5 gives 6, 4 stays 4 and 0 stays 0.
    return (length + 1) / 2 * 2;
}

GdiObject penFrom(const Record& r) {
    const auto logPen = r.as<LogPen>();
    GdiObject pen;
    pen.kind = GdiObject::Kind::Pen;
    pen.penStyle = logPen.penStyle;
    pen.width = logPen.width.x;
    // Only the x field of the stored width point is used. A width of 0 marks the pen cosmetic.
    pen.cosmetic = pen.width == 0;
    pen.colour = logPen.colour.colour();
    return pen;
}

GdiObject brushFrom(const Record& r) {
    const auto logBrush = r.as<LogBrush>();
    GdiObject brush;
    brush.kind = GdiObject::Kind::Brush;
    brush.brushStyle = gdi::BrushStyle(logBrush.brushStyle);
    brush.colour = logBrush.colour.colour();
    brush.hatch = gdi::HatchStyle(logBrush.brushHatch);
    return brush;
}

GdiObject fontFrom(const Record& r) {
    const auto logFont = r.as<LogFont>();
    GdiObject font;
    font.kind = GdiObject::Kind::Font;
    font.font.height = logFont.height;
    font.font.width = logFont.width;
    font.font.escapement = logFont.escapement;
    font.font.weight = logFont.weight;
    font.font.italic = logFont.italic;
    font.font.underline = logFont.underline;
    font.font.strikeOut = logFont.strikeOut;
    font.font.charSet = logFont.charSet;
    // qstrnlen stops at the first NUL or at 32 bytes, so a face name with no terminator still ends
    // inside the field.
    font.font.face =
        QString::fromLatin1(logFont.faceName, qsizetype(qstrnlen(logFont.faceName, 32)));
    return font;
}

// The bitmap a record carries from byte `offset` on, or a placeholder when
// only measuring. Its pixels count against the canvas's work budget.
QImage recordBitmap(const Record& r, qint64 offset, Canvas& canvas) {
    // A measuring canvas needs no pixels, so the bitmap is not decoded at all and a 1x1 image goes
    // to the drawing calls instead.
    if (canvas.measuring())
        return QImage(1, 1, QImage::Format_ARGB32);
    const dib::Source source{r.bytes(), offset, std::nullopt, false};
    const auto size = dib::measure(source);
    // The size is checked before charging. With both sides at most kMaxDimension, the product fits
    // easily in qint64. A 100 x 50 bitmap charges 5000. A failed charge, or a size that is
    // missing, empty or too large, gives a null QImage.
    if (!size || size->width <= 0 || size->height <= 0 || size->width > kMaxDimension ||
        size->height > kMaxDimension || !canvas.charge(size->width * size->height))
        return QImage();
    // A bitmap that fails to decode also becomes a null QImage, so the record is still played,
    // just with no pixels.
    return dib::decode(source).valueOr(QImage());
}

// The blits without a bitmap of their own are their shortest form plus a
// reserved word.
bool hasNoBitmap(const Record& r) {
    // Compares the whole record length in words, header included, with the function's shortest
    // parameter length plus 3. If that shortest length were 8, an 11-word record would take the
    // form without a bitmap.
    return r.words() == shortestParameterWords(r.function()) + 3;
}

void textOut(const Record& r, Canvas& canvas) {
    // A negative stored length is clamped to 0. The reference point follows the string padded to
    // whole words, so a 3-byte string puts it at textOffset + 4.
    const qint64 length = qMax<qint64>(0, r.as<TextOutParameters>().stringLength);
    const qint64 textOffset = sizeof(TextOutParameters);
    const QString text = r.text(textOffset, length);
    const auto reference = r.at<ReversedPoint>(textOffset + paddedLength(length));
    canvas.text(toPoint(reference), text, {}, 0, QRectF());
}

void extTextOut(const Record& r, Canvas& canvas) {
    const auto head = r.as<ExtTextOutParameters>();
    const qint64 length = qMax<qint64>(0, head.stringLength);
    qint64 offset = sizeof(ExtTextOutParameters);
    QRectF rect;
    // The clipping or opaque rectangle is present only when one of these options is set. Without
    // either, the string follows the fixed fields directly.
    if (gdi::hasOption(head.options, gdi::TextOption::Opaque) ||
        gdi::hasOption(head.options, gdi::TextOption::Clipped)) {
        const auto box = r.at<Rect>(offset);
        rect = QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom));
        offset += sizeof(Rect);
    }
    const QString text = r.text(offset, length);
    offset += paddedLength(length);
    QList<double> advances;
    // Per-character advances, one signed 16-bit value each, are used only when all `length` of
    // them are present. Otherwise an empty list goes to the canvas.
    if (r.reader().contains(offset, length * 2)) {
        advances.reserve(length);
        for (qint64 i = 0; i < length; ++i)
            advances.append(r.reader().i16(offset + i * 2).valueOr(0));
    }
    canvas.text(toPoint(head.reference), text, advances, head.options, rect);
}

void polyPolygon(const Record& r, Canvas& canvas) {
    // The polygon count is followed by one 16-bit point count per polygon, then all the points in
    // order.
    const qint64 count = r.as<PolyPolygonParameters>().numberOfPolygons;
    const qint64 countsOffset = sizeof(PolyPolygonParameters);
    // The points follow all the counts; without them there is nothing to draw.
    if (!r.reader().contains(countsOffset, count * 2))
        return;
    qint64 offset = countsOffset + count * 2;
    QList<QPolygonF> polygons;
    for (qint64 i = 0; i < count; ++i) {
        // Each polygon's points begin where the previous polygon's end. A polygon cut short ends
        // the loop, and the polygons read so far are still drawn. A count of 0 adds an empty
        // polygon and leaves the offset unchanged.
        const qint64 n = r.reader().u16(countsOffset + i * 2).valueOr(0);
        const QPolygonF polygon = r.points(offset, n);
        if (polygon.size() != n)
            break;
        polygons.append(polygon);
        offset += n * qint64(sizeof(gdi::PointS));
    }
    canvas.polyPolygon(polygons);
}

// Interprets one record against the canvas state. Functions with no case here, for example ones
// the program does not draw, fall to the default and change nothing.
void playRecord(const Record& r, Canvas& canvas) {
    switch (r.function()) {
        case Function::SaveDc:
            canvas.save();
            break;
        case Function::RestoreDc:
            canvas.restore(r.as<RestoreDcParameters>().savedDc);
            break;
        case Function::SetBkMode:
            canvas.setBackgroundMode(gdi::BackgroundMode(r.as<ModeParameters>().mode));
            break;
        case Function::SetMapMode:
            canvas.setMapMode(gdi::MapMode(r.as<ModeParameters>().mode));
            break;
        case Function::SetRop2:
            canvas.setRop2(gdi::Rop2(r.as<ModeParameters>().mode));
            break;
        case Function::SetPolyFillMode:
            canvas.setPolyFillMode(gdi::PolyFillMode(r.as<ModeParameters>().mode));
            break;
        case Function::SetTextAlign:
            canvas.setTextAlign(gdi::TextAlignment::fromBits(r.as<ModeParameters>().mode));
            break;
        case Function::SetBkColor:
            canvas.setBackgroundColour(r.as<ColourParameters>().colour.colour());
            break;
        case Function::SetTextColor:
            canvas.setTextColour(r.as<ColourParameters>().colour.colour());
            break;
        case Function::SetWindowOrg:
            canvas.setWindowOrg(toPoint(r.as<PointParameters>().point));
            break;
        case Function::SetWindowExt:
            canvas.setWindowExt(toSize(r.as<ExtentParameters>().extent));
            break;
        case Function::SetViewportOrg:
            canvas.setViewportOrg(toPoint(r.as<PointParameters>().point));
            break;
        case Function::SetViewportExt:
            canvas.setViewportExt(toSize(r.as<ExtentParameters>().extent));
            break;
        case Function::OffsetWindowOrg:
            canvas.offsetWindowOrg(toPoint(r.as<PointParameters>().point));
            break;
        case Function::OffsetViewportOrg:
            canvas.offsetViewportOrg(toPoint(r.as<PointParameters>().point));
            break;
        case Function::ScaleWindowExt: {
            const auto scale = r.as<ScaleExtentParameters>();
            canvas.scaleWindowExt(scale.xNumerator, scale.xDenominator, scale.yNumerator,
                                  scale.yDenominator);
            break;
        }
        case Function::ScaleViewportExt: {
            const auto scale = r.as<ScaleExtentParameters>();
            canvas.scaleViewportExt(scale.xNumerator, scale.xDenominator, scale.yNumerator,
                                    scale.yDenominator);
            break;
        }
        case Function::SelectObject:
            canvas.selectObject(r.as<ObjectParameters>().objectIndex);
            break;
        case Function::DeleteObject:
            canvas.deleteObject(r.as<ObjectParameters>().objectIndex);
            break;
        case Function::CreatePenIndirect:
            canvas.createObject(penFrom(r));
            break;
        case Function::CreateBrushIndirect:
            canvas.createObject(brushFrom(r));
            break;
        case Function::CreateFontIndirect:
            canvas.createObject(fontFrom(r));
            break;
        case Function::DibCreatePatternBrush: {
            GdiObject brush;
            brush.kind = GdiObject::Kind::Brush;
            brush.brushStyle = gdi::BrushStyle::DibPattern;
            brush.colour = Qt::gray;
            // The pattern may be a null image when measuring fails, the budget is spent or
            // decoding fails. The grey colour is set either way.
            brush.pattern = recordBitmap(r, sizeof(DibCreatePatternBrushParameters), canvas);
            canvas.createObject(brush);
            break;
        }
        case Function::CreatePatternBrush: {
            // A device-dependent bitmap; shown as a mid grey.
            GdiObject brush;
            brush.kind = GdiObject::Kind::Brush;
            brush.colour = Qt::gray;
            canvas.createObject(brush);
            break;
        }
        case Function::CreatePalette:
        case Function::CreateRegion:
            // Palettes and regions are not kept, but they are still entered as a default
            // GdiObject. The object table therefore sees a creation for them, just as for every
            // other object record.
            canvas.createObject(GdiObject());
            break;
        case Function::SelectClipRegion:
            // Regions are not kept; choosing one (or none) ends clipping.
            canvas.resetClip();
            break;
        case Function::ExcludeClipRect:
            canvas.excludeClipRect(toRect(r.as<RectParameters>().rect));
            break;
        case Function::IntersectClipRect:
            canvas.intersectClipRect(toRect(r.as<RectParameters>().rect));
            break;
        case Function::MoveTo:
            canvas.moveTo(toPoint(r.as<PointParameters>().point));
            break;
        case Function::LineTo:
            canvas.lineTo(toPoint(r.as<PointParameters>().point));
            break;
        case Function::Rectangle:
            canvas.rectangle(toRect(r.as<RectParameters>().rect));
            break;
        case Function::Ellipse:
            canvas.ellipse(toRect(r.as<RectParameters>().rect));
            break;
        case Function::RoundRect: {
            const auto round = r.as<RoundRectParameters>();
            canvas.roundRect(toRect(round.rect), toSize(round.corner));
            break;
        }
        case Function::Arc:
        case Function::Pie:
        case Function::Chord: {
            const auto arc = r.as<ArcParameters>();
            // Arc, Pie and Chord share one parameter layout, and the function alone picks the
            // kind.
            const auto kind = r.function() == Function::Arc   ? metafile::ArcKind::Arc
                              : r.function() == Function::Pie ? metafile::ArcKind::Pie
                                                              : metafile::ArcKind::Chord;
            canvas.arc(kind, toRect(arc.box), toPoint(arc.start), toPoint(arc.end));
            break;
        }
        case Function::Polygon:
            // numberOfPoints comes from the fixed fields. If the record does not hold that many
            // points, an empty polygon is drawn.
            canvas.polygon(r.points(sizeof(PolyParameters), r.as<PolyParameters>().numberOfPoints));
            break;
        case Function::Polyline:
            canvas.polyline(
                r.points(sizeof(PolyParameters), r.as<PolyParameters>().numberOfPoints));
            break;
        case Function::PolyPolygon:
            polyPolygon(r, canvas);
            break;
        case Function::SetPixel: {
            const auto pixel = r.as<SetPixelParameters>();
            canvas.setPixel(toPoint(pixel.point), pixel.colour.colour());
            break;
        }
        case Function::TextOut:
            textOut(r, canvas);
            break;
        case Function::ExtTextOut:
            extTextOut(r, canvas);
            break;
        case Function::PatBlt: {
            const auto blt = r.as<PatBltParameters>();
            canvas.patBlt(QRectF(blt.xLeft, blt.yLeft, blt.width, blt.height),
                          RasterOp(blt.rasterOperation));
            break;
        }
        case Function::DibBitBlt: {
            // Without a bitmap, the blit reduces to a raster-operation fill of the destination
            // rectangle.
            if (hasNoBitmap(r)) {
                const auto blt = r.as<DibBitBltNoBitmapParameters>();
                canvas.patBlt(QRectF(blt.xDest, blt.yDest, blt.width, blt.height),
                              RasterOp(blt.rasterOperation));
                break;
            }
            const auto blt = r.as<DibBitBltParameters>();
            const QImage image = recordBitmap(r, sizeof(DibBitBltParameters), canvas);
            // BitBlt copies without stretching, so the source rectangle has the destination's
            // width and height.
            canvas.bitmap(QRectF(blt.xDest, blt.yDest, blt.width, blt.height), image,
                          QRectF(blt.xSrc, blt.ySrc, blt.width, blt.height),
                          RasterOp(blt.rasterOperation));
            break;
        }
        case Function::DibStretchBlt: {
            if (hasNoBitmap(r)) {
                const auto blt = r.as<DibStretchBltNoBitmapParameters>();
                canvas.patBlt(QRectF(blt.xDest, blt.yDest, blt.destWidth, blt.destHeight),
                              RasterOp(blt.rasterOperation));
                break;
            }
            const auto blt = r.as<DibStretchBltParameters>();
            const QImage image = recordBitmap(r, sizeof(DibStretchBltParameters), canvas);
            canvas.bitmap(QRectF(blt.xDest, blt.yDest, blt.destWidth, blt.destHeight), image,
                          QRectF(blt.xSrc, blt.ySrc, blt.srcWidth, blt.srcHeight),
                          RasterOp(blt.rasterOperation));
            break;
        }
        case Function::StretchDib: {
            const auto blt = r.as<StretchDibParameters>();
            const QImage image = recordBitmap(r, sizeof(StretchDibParameters), canvas);
            // The source rectangle is measured from the bitmap's bottom row.
            const double height = blt.srcHeight;
            // Converts to a top-origin rectangle. For an image 100 rows high with ySrc 10 and
            // srcHeight 30, the source top is 100 - 10 - 30 = 60.
            const QRectF source(blt.xSrc, image.height() - blt.ySrc - height, blt.srcWidth, height);
            canvas.bitmap(QRectF(blt.xDest, blt.yDest, blt.destWidth, blt.destHeight), image,
                          source, RasterOp(blt.rasterOperation));
            break;
        }
        case Function::SetDibToDev: {
            const auto blt = r.as<SetDibToDevParameters>();
            const QImage image = recordBitmap(r, sizeof(SetDibToDevParameters), canvas);
            // The same bottom-up conversion applies here. Source and destination share one width
            // and height, and the copy is always SrcCopy.
            const QRectF source(blt.xDib, image.height() - blt.yDib - blt.height, blt.width,
                                blt.height);
            canvas.bitmap(QRectF(blt.xDest, blt.yDest, blt.width, blt.height), image, source,
                          RasterOp::SrcCopy);
            break;
        }
        default:
            break;
    }
}

// Where the records start, in bytes from the file's start, and how large the object table must be.
// Bounds and unitsPerInch are meaningful only when `placeable` is set.
struct Layout {
    bool placeable = false;
    QRectF bounds;  // placeable bounds, logical units
    int unitsPerInch = kDefaultUnitsPerInch;
    qint64 recordsStart = 0;
    quint16 objectCount = 0;
};

Result<Layout> readLayout(const ByteReader& file) {
    Layout layout;
    qint64 offset = 0;
    // The placeable header is recognised by its key at byte 0, and the standard header then
    // follows it. Bounds are normalized so reversed corners still give a positive size. A
    // units-per-inch value of 0 keeps the default.
    if (const auto key = file.u32(0); key && *key == kPlaceableKey) {
        const auto placeable = file.read<PlaceableHeader>(0);
        if (!placeable)
            return badData(QStringLiteral("the placeable header is cut short"));
        layout.placeable = true;
        layout.bounds = QRectF(QPointF(placeable->left, placeable->top),
                               QPointF(placeable->right, placeable->bottom))
                            .normalized();
        if (placeable->unitsPerInch != 0)
            layout.unitsPerInch = placeable->unitsPerInch;
        offset = sizeof(PlaceableHeader);
    }
    const auto header = file.read<Header>(offset);
    if (!header)
        return badData(QStringLiteral("the metafile header is cut short"));
    if (!isValidHeader(*header))
        return badData(QStringLiteral("the metafile header is not valid"));
    // headerSize is in 16-bit words and counts from the standard header's own start, which is
    // after the placeable header when there is one.
    layout.recordsStart = offset + qint64(header->headerSize) * 2;
    layout.objectCount = header->numberOfObjects;
    return layout;
}

// Calls `visit(record)` for each record from the first, until the end
// record, a record that claims more bytes than are left, a visit that
// returns false, or the record limit.
template <typename Visit>
void forEachRecord(const ByteReader& file, const Layout& layout, Visit visit) {
    qint64 p = layout.recordsStart;
    for (qint64 n = 0; n < kMaxRecords; ++n) {
        const auto header = file.read<RecordHeader>(p);
        if (!header || Function(header->function) == Function::Eof)
            return;
        const qint64 bytes = qint64(header->sizeInWords) * 2;
        // A claimed size smaller than a record header, 0 included, would leave `p` where it is or
        // move it backwards and replay the same bytes. Stopping here keeps the walk moving
        // forward.
        if (bytes < qint64(sizeof(RecordHeader)) || !file.contains(p, bytes))
            return;
        // The contains check above makes this slice succeed. The empty-view fallback only keeps
        // the types simple.
        const QByteArrayView parameters =
            file.slice(p + qint64(sizeof(RecordHeader)), bytes - qint64(sizeof(RecordHeader)))
                .valueOr(QByteArrayView());
        if (!visit(Record(Function(header->function), header->sizeInWords, parameters)))
            return;
        p += bytes;
    }
}

// Plays every record until the end or until the canvas has spent its budget.
void play(const ByteReader& file, const Layout& layout, Canvas& canvas) {
    // The table is sized from the header before any creation record is played. Exhaustion is
    // checked before each record, so the record that spends the budget is the last one played.
    canvas.setTableSize(layout.objectCount);
    forEachRecord(file, layout, [&](const Record& record) {
        if (canvas.exhausted())
            return false;
        playRecord(record, canvas);
        return true;
    });
}

// The window a file without a placeable header sets for itself, from its
// first SetWindowOrg and SetWindowExt records.
std::optional<QRectF> declaredWindow(const ByteReader& file, const Layout& layout) {
    std::optional<QPointF> origin;
    std::optional<QSizeF> extent;
    // Stops as soon as both values are found. The first record of each kind wins, and later window
    // changes are ignored.
    forEachRecord(file, layout, [&](const Record& record) {
        if (record.function() == Function::SetWindowOrg && !origin)
            origin = toPoint(record.as<PointParameters>().point);
        else if (record.function() == Function::SetWindowExt && !extent)
            extent = toSize(record.as<ExtentParameters>().extent);
        return !(origin && extent);
    });
    // A zero extent in either direction gives no window. A missing origin counts as (0, 0). A
    // negative extent is normalized: origin (10, 20) with extent (100, -50) gives x 10..110, y
    // -30..20.
    if (!extent || extent->width() == 0 || extent->height() == 0)
        return std::nullopt;
    return QRectF(origin.value_or(QPointF()), *extent).normalized();
}

}  // namespace

bool sniff(QByteArrayView bytes) {
    const ByteReader reader(bytes);
    // The placeable key alone is taken as a match. Without it, the standard header must be valid
    // and carry one of the two known versions.
    if (const auto key = reader.u32(0); key && *key == kPlaceableKey)
        return true;
    const auto header = reader.read<Header>(0);
    if (!header || !isValidHeader(*header))
        return false;
    const auto version = MetafileVersion(header->version);
    return version == MetafileVersion::WithoutDibs || version == MetafileVersion::WithDibs;
}

Result<QImage> decode(QByteArrayView bytes, QSize renderSize, metafile::RenderCost* cost) {
    const ByteReader file(bytes);
    TRY(const Layout layout, readLayout(file));

    // The frame is the part of the logical plane the picture shows: the
    // placeable header's bounds, else the window the file sets, else the
    // bounds of whatever it draws.
    QRectF frame;
    QSizeF pixels;
    if (layout.placeable && !layout.bounds.isEmpty()) {
        frame = layout.bounds;
        // Placeable bounds are in file units, converted at 96 pixels per inch. For example, 2880 x
        // 1440 units at 1440 units per inch give 192 x 96 pixels.
        pixels = frame.size() * (96.0 / layout.unitsPerInch);
    } else if (const auto window = declaredWindow(file, layout)) {
        frame = *window;
        // Without a placeable header, one logical unit is taken as one pixel.
        pixels = frame.size();
    } else {
        // Last resort: every record is played on a canvas with no device just to learn what it
        // draws. This means the file is played twice in all.
        Canvas measure(nullptr, Canvas::Flavour::Wmf, QTransform());
        play(file, layout, measure);
        frame = measure.drawnBounds();
        pixels = frame.size();
    }
    // Written as !(x > 0) so a NaN size is rejected along with zero and negative ones.
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return badData(QStringLiteral("the metafile has no size"));

    // The output size is chosen from the natural pixel size and renderSize. The frame stays the
    // same whatever that choice is, so only the scale changes.
    const QSizeF target = metafile::chooseRenderPixels(pixels, renderSize);
    const QImage image = metafile::render(
        target, frame, Canvas::Flavour::Wmf,
        [&](Canvas& canvas) {
            // The initial window is set before any record, so records that never set a window
            // still map the frame onto the whole image. Records that set one override it.
            canvas.setInitialWindow(frame);
            play(file, layout, canvas);
        },
        cost);
    // render returns a null image when it could not produce one, and that is reported as Refused,
    // not BadData.
    if (image.isNull())
        return refused(QStringLiteral("out of memory for the picture"));
    return image;
}

}  // namespace formats::picture::wmf
