#include "formats/picture/WmfDecoder.h"

#include "formats/picture/ByteReader.h"
#include "formats/picture/DibReader.h"
#include "formats/picture/MetafileCanvas.h"

#include <cmath>

namespace formats::picture::wmf {

namespace {

using metafile::Canvas;
using metafile::GdiObject;

// META_PLACEABLE and META_HEADER, from the published Windows metafile format
// documents. Records follow the header: a size in 16-bit words, a function
// number and the function's parameters, in reverse order of the call's.
#pragma pack(push, 1)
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

struct Header {
    quint16 type;        // 1 in memory, 2 on disk
    quint16 headerSize;  // in words: 9
    quint16 version;     // 0x0100 or 0x0300
    quint32 size;        // in words
    quint16 objectCount;
    quint32 largestRecord;
    quint16 unused;
};
static_assert(sizeof(Header) == 18);
#pragma pack(pop)

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr quint16 kHeaderWords = 9;
constexpr qint64 kRecordHeaderSize = 6;
// Every record takes at least six bytes, so a file cannot hold more than a
// few million; this stops a loop over a file that is nothing but records.
constexpr qint64 kMaxRecords = 2'000'000;
// Units per inch when a placeable header gives none: twips, the usual value.
constexpr int kDefaultUnitsPerInch = 1440;

enum Function : quint16 {
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kRealizePalette = 0x0035,
    kCreatePalette = 0x00F7,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetRop2 = 0x0104,
    kSetPolyFillMode = 0x0106,
    kRestoreDc = 0x0127,
    kSelectClipRegion = 0x012C,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D,
    kSetViewportExt = 0x020E,
    kOffsetWindowOrg = 0x020F,
    kOffsetViewportOrg = 0x0211,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kScaleWindowExt = 0x0410,
    kScaleViewportExt = 0x0412,
    kExcludeClipRect = 0x0415,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kSetPixel = 0x041F,
    kTextOut = 0x0521,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061C,
    kPatBlt = 0x061D,
    kCreateRegion = 0x06FF,
    kArc = 0x0817,
    kPie = 0x081A,
    kChord = 0x0830,
    kDibBitBlt = 0x0940,
    kExtTextOut = 0x0A32,
    kDibStretchBlt = 0x0B41,
    kSetDibToDev = 0x0D33,
    kStretchDib = 0x0F43,
};

// Reads a record's parameters; a parameter past the record's end reads as
// zero, which draws nothing harmful.
class Params {
public:
    explicit Params(QByteArrayView bytes) : m_reader(bytes), m_bytes(bytes) {}
    qint16 s(qint64 word) const { return m_reader.i16(word * 2).value_or(0); }
    quint16 u(qint64 word) const { return m_reader.u16(word * 2).value_or(0); }
    quint32 u32(qint64 word) const { return m_reader.u32(word * 2).value_or(0); }
    quint8 byte(qint64 offset) const { return m_reader.u8(offset).value_or(0); }
    QPointF point(qint64 word) const { return QPointF(s(word + 1), s(word)); }  // y, x
    // left, top, right, bottom stored as bottom, right, top, left
    QRectF rect(qint64 word) const {
        return QRectF(QPointF(s(word + 3), s(word + 2)), QPointF(s(word + 1), s(word)));
    }
    const ByteReader& reader() const { return m_reader; }
    QByteArrayView bytes() const { return m_bytes; }

    // `count` points of (x, y) 16-bit pairs from byte `offset`; empty when
    // the record does not hold them all.
    QPolygonF points(qint64 offset, qint64 count) const {
        QPolygonF out;
        if (count <= 0 || !m_reader.contains(offset, count * 4))
            return out;
        out.reserve(count);
        for (qint64 i = 0; i < count; ++i) {
            out.append(QPointF(*m_reader.i16(offset + i * 4), *m_reader.i16(offset + i * 4 + 2)));
        }
        return out;
    }

private:
    ByteReader m_reader;
    QByteArrayView m_bytes;
};

GdiObject penFrom(const Params& p) {
    GdiObject pen;
    pen.kind = GdiObject::kPen;
    pen.style = p.u(0);
    pen.width = p.s(1);
    pen.cosmetic = pen.width == 0;
    pen.colour = metafile::colourRef(p.u32(3));
    return pen;
}

GdiObject brushFrom(const Params& p) {
    GdiObject brush;
    brush.kind = GdiObject::kBrush;
    brush.style = p.u(0);
    brush.colour = metafile::colourRef(p.u32(1));
    brush.hatch = p.u(3);
    return brush;
}

GdiObject fontFrom(const Params& p) {
    GdiObject font;
    font.kind = GdiObject::kFont;
    font.font.height = p.s(0);
    font.font.width = p.s(1);
    font.font.escapement = p.s(2);
    font.font.weight = p.s(4);
    font.font.italic = p.byte(10);
    font.font.underline = p.byte(11);
    font.font.strikeOut = p.byte(12);
    font.font.charSet = p.byte(13);
    QByteArray face;
    for (qint64 i = 18; i < 18 + 32; ++i) {
        const auto c = p.reader().u8(i);
        if (!c || *c == 0)
            break;
        face.append(char(*c));
    }
    font.font.face = QString::fromLatin1(face);
    return font;
}

// The bitmap a record carries from byte `offset` on, or a placeholder when
// only measuring. Its pixels count against the canvas's work budget.
QImage recordBitmap(const Params& p, qint64 offset, Canvas& canvas) {
    if (canvas.measuring())
        return QImage(1, 1, QImage::Format_ARGB32);
    const dib::Source source{p.bytes(), offset, std::nullopt, false};
    const auto size = dib::measure(source);
    if (!size || size->width <= 0 || size->height <= 0 || size->width > kMaxDimension ||
        size->height > kMaxDimension || !canvas.charge(size->width * size->height))
        return QImage();
    return dib::decode(source).image;
}

QString recordText(const Params& p, qint64 offset, qint64 length) {
    const auto bytes = p.reader().slice(offset, length);
    if (!bytes)
        return QString();
    return QString::fromLatin1(*bytes);
}

void playRecord(quint16 function, const Params& p, qint64 words, Canvas& canvas) {
    switch (function) {
        case kSaveDc:
            canvas.save();
            break;
        case kRestoreDc:
            canvas.restore(p.s(0));
            break;
        case kSetBkMode:
            canvas.setBackgroundMode(p.u(0));
            break;
        case kSetMapMode:
            canvas.setMapMode(p.u(0));
            break;
        case kSetRop2:
            canvas.setRop2(p.u(0));
            break;
        case kSetPolyFillMode:
            canvas.setPolyFillMode(p.u(0));
            break;
        case kSetTextAlign:
            canvas.setTextAlign(p.u(0));
            break;
        case kSetBkColor:
            canvas.setBackgroundColour(metafile::colourRef(p.u32(0)));
            break;
        case kSetTextColor:
            canvas.setTextColour(metafile::colourRef(p.u32(0)));
            break;
        case kSetWindowOrg:
            canvas.setWindowOrg(p.point(0));
            break;
        case kSetWindowExt:
            canvas.setWindowExt(QSizeF(p.s(1), p.s(0)));
            break;
        case kSetViewportOrg:
            canvas.setViewportOrg(p.point(0));
            break;
        case kSetViewportExt:
            canvas.setViewportExt(QSizeF(p.s(1), p.s(0)));
            break;
        case kOffsetWindowOrg:
            canvas.offsetWindowOrg(p.point(0));
            break;
        case kOffsetViewportOrg:
            canvas.offsetViewportOrg(p.point(0));
            break;
        case kScaleWindowExt:
            canvas.scaleWindowExt(p.s(3), p.s(2), p.s(1), p.s(0));
            break;
        case kScaleViewportExt:
            canvas.scaleViewportExt(p.s(3), p.s(2), p.s(1), p.s(0));
            break;
        case kSelectObject:
            canvas.selectObject(p.u(0));
            break;
        case kDeleteObject:
            canvas.deleteObject(p.u(0));
            break;
        case kCreatePenIndirect:
            canvas.createObject(penFrom(p));
            break;
        case kCreateBrushIndirect:
            canvas.createObject(brushFrom(p));
            break;
        case kCreateFontIndirect:
            canvas.createObject(fontFrom(p));
            break;
        case kDibCreatePatternBrush: {
            GdiObject brush;
            brush.kind = GdiObject::kBrush;
            brush.style = metafile::kBsDibPattern;
            brush.colour = Qt::gray;
            brush.pattern = recordBitmap(p, 4, canvas);
            canvas.createObject(brush);
            break;
        }
        case kCreatePatternBrush: {
            // A device-dependent bitmap; shown as a mid grey.
            GdiObject brush;
            brush.kind = GdiObject::kBrush;
            brush.colour = Qt::gray;
            canvas.createObject(brush);
            break;
        }
        case kCreatePalette:
        case kCreateRegion:
            canvas.createObject(GdiObject());
            break;
        case kSelectClipRegion:
            // Regions are not kept; choosing one (or none) ends clipping.
            canvas.resetClip();
            break;
        case kExcludeClipRect:
            canvas.excludeClipRect(p.rect(0));
            break;
        case kIntersectClipRect:
            canvas.intersectClipRect(p.rect(0));
            break;
        case kMoveTo:
            canvas.moveTo(p.point(0));
            break;
        case kLineTo:
            canvas.lineTo(p.point(0));
            break;
        case kRectangle:
            canvas.rectangle(p.rect(0));
            break;
        case kEllipse:
            canvas.ellipse(p.rect(0));
            break;
        case kRoundRect:
            canvas.roundRect(p.rect(2), QSizeF(p.s(1), p.s(0)));
            break;
        case kArc:
        case kPie:
        case kChord: {
            const auto kind = function == kArc   ? metafile::kArc
                              : function == kPie ? metafile::kPie
                                                 : metafile::kChord;
            canvas.arc(kind, p.rect(4), p.point(2), p.point(0));
            break;
        }
        case kPolygon:
            canvas.polygon(p.points(2, p.s(0)));
            break;
        case kPolyline:
            canvas.polyline(p.points(2, p.s(0)));
            break;
        case kPolyPolygon: {
            const qint64 count = p.u(0);
            QList<QPolygonF> polygons;
            qint64 offset = 2 + count * 2;
            for (qint64 i = 0; i < count; ++i) {
                const qint64 n = p.u(1 + i);
                const QPolygonF polygon = p.points(offset, n);
                if (polygon.size() != n)
                    break;
                polygons.append(polygon);
                offset += n * 4;
            }
            canvas.polyPolygon(polygons);
            break;
        }
        case kSetPixel:
            canvas.setPixel(p.point(2), metafile::colourRef(p.u32(0)));
            break;
        case kTextOut: {
            const qint64 length = qMax<qint64>(0, p.s(0));
            const qint64 padded = (length + 1) / 2 * 2;
            const QString text = recordText(p, 2, length);
            const qint64 after = (2 + padded) / 2;
            canvas.text(p.point(after), text, {}, 0, QRectF());
            break;
        }
        case kExtTextOut: {
            const QPointF origin = p.point(0);
            const qint64 length = qMax<qint64>(0, p.s(2));
            const int options = p.u(3);
            qint64 offset = 8;
            QRectF rect;
            if (options & (metafile::kEtoOpaque | metafile::kEtoClipped)) {
                rect = QRectF(QPointF(p.s(4), p.s(5)), QPointF(p.s(6), p.s(7)));
                offset += 8;
            }
            const QString text = recordText(p, offset, length);
            offset += (length + 1) / 2 * 2;
            QList<double> advances;
            if (p.reader().contains(offset, length * 2)) {
                for (qint64 i = 0; i < length; ++i)
                    advances.append(*p.reader().i16(offset + i * 2));
            }
            canvas.text(origin, text, advances, options, rect);
            break;
        }
        case kPatBlt:
            canvas.patBlt(QRectF(p.s(5), p.s(4), p.s(3), p.s(2)), p.u32(0));
            break;
        case kDibBitBlt: {
            const quint32 rop = p.u32(0);
            // The form without a bitmap has one more (reserved) word
            // between the source and the size.
            if (words == (function >> 8) + 3) {
                canvas.patBlt(QRectF(p.s(7), p.s(6), p.s(5), p.s(4)), rop);
                break;
            }
            const QImage image = recordBitmap(p, 16, canvas);
            const QRectF dest(p.s(7), p.s(6), p.s(5), p.s(4));
            canvas.bitmap(dest, image, QRectF(p.s(3), p.s(2), p.s(5), p.s(4)), rop);
            break;
        }
        case kDibStretchBlt: {
            const quint32 rop = p.u32(0);
            if (words == (function >> 8) + 3) {
                canvas.patBlt(QRectF(p.s(9), p.s(8), p.s(7), p.s(6)), rop);
                break;
            }
            const QImage image = recordBitmap(p, 20, canvas);
            const QRectF dest(p.s(9), p.s(8), p.s(7), p.s(6));
            canvas.bitmap(dest, image, QRectF(p.s(5), p.s(4), p.s(3), p.s(2)), rop);
            break;
        }
        case kStretchDib: {
            const QImage image = recordBitmap(p, 22, canvas);
            const QRectF dest(p.s(10), p.s(9), p.s(8), p.s(7));
            // The source rectangle is measured from the bitmap's bottom row.
            const double height = p.s(3);
            const QRectF source(p.s(6), image.height() - p.s(5) - height, p.s(4), height);
            canvas.bitmap(dest, image, source, p.u32(0));
            break;
        }
        case kSetDibToDev: {
            const QImage image = recordBitmap(p, 18, canvas);
            const QRectF dest(p.s(8), p.s(7), p.s(6), p.s(5));
            const QRectF source(p.s(4), image.height() - p.s(3) - p.s(5), p.s(6), p.s(5));
            canvas.bitmap(dest, image, source, 0x00CC0020);
            break;
        }
        default:
            break;
    }
}

struct Layout {
    bool placeable = false;
    QRectF bounds;  // placeable bounds, logical units
    int unitsPerInch = kDefaultUnitsPerInch;
    qint64 recordsStart = 0;
    quint16 objectCount = 0;
};

std::optional<Layout> readLayout(const ByteReader& file, QString& why) {
    Layout layout;
    qint64 offset = 0;
    if (const auto key = file.u32(0); key && *key == kPlaceableKey) {
        const auto placeable = file.read<PlaceableHeader>(0);
        if (!placeable) {
            why = QStringLiteral("the placeable header is cut short");
            return std::nullopt;
        }
        layout.placeable = true;
        layout.bounds = QRectF(QPointF(placeable->left, placeable->top),
                               QPointF(placeable->right, placeable->bottom))
                            .normalized();
        if (placeable->unitsPerInch != 0)
            layout.unitsPerInch = placeable->unitsPerInch;
        offset = sizeof(PlaceableHeader);
    }
    const auto header = file.read<Header>(offset);
    if (!header) {
        why = QStringLiteral("the metafile header is cut short");
        return std::nullopt;
    }
    if ((header->type != 1 && header->type != 2) || header->headerSize != kHeaderWords) {
        why = QStringLiteral("the metafile header is not valid");
        return std::nullopt;
    }
    layout.recordsStart = offset + qint64(header->headerSize) * 2;
    layout.objectCount = header->objectCount;
    return layout;
}

// Calls `visit(function, params, words)` for each record from the first,
// until the end record, a record that claims more bytes than are left, a
// visit that returns false, or the record limit.
template <typename Visit>
void forEachRecord(const ByteReader& file, const Layout& layout, Visit visit) {
    qint64 p = layout.recordsStart;
    for (qint64 n = 0; n < kMaxRecords; ++n) {
        const auto words = file.u32(p);
        const auto function = file.u16(p + 4);
        if (!words || !function || *function == kEof)
            return;
        const qint64 bytes = qint64(*words) * 2;
        if (bytes < kRecordHeaderSize || !file.contains(p, bytes))
            return;
        const Params params(*file.slice(p + kRecordHeaderSize, bytes - kRecordHeaderSize));
        if (!visit(*function, params, qint64(*words)))
            return;
        p += bytes;
    }
}

// Plays every record until the end or until the canvas has spent its budget.
void play(const ByteReader& file, const Layout& layout, Canvas& canvas) {
    canvas.resizeTable(layout.objectCount);
    forEachRecord(file, layout, [&](quint16 function, const Params& params, qint64 words) {
        if (canvas.exhausted())
            return false;
        playRecord(function, params, words, canvas);
        return true;
    });
}

// The window a file without a placeable header sets for itself, from its
// first SetWindowOrg and SetWindowExt records.
std::optional<QRectF> declaredWindow(const ByteReader& file, const Layout& layout) {
    std::optional<QPointF> origin;
    std::optional<QSizeF> extent;
    forEachRecord(file, layout, [&](quint16 function, const Params& params, qint64) {
        if (function == kSetWindowOrg && !origin)
            origin = params.point(0);
        else if (function == kSetWindowExt && !extent)
            extent = QSizeF(params.s(1), params.s(0));
        return !(origin && extent);
    });
    if (!extent || extent->width() == 0 || extent->height() == 0)
        return std::nullopt;
    return QRectF(origin.value_or(QPointF()), *extent).normalized();
}

}  // namespace

bool sniff(QByteArrayView bytes) {
    const ByteReader reader(bytes);
    if (const auto key = reader.u32(0); key && *key == kPlaceableKey)
        return true;
    const auto header = reader.read<Header>(0);
    return header && (header->type == 1 || header->type == 2) &&
           header->headerSize == kHeaderWords &&
           (header->version == 0x0100 || header->version == 0x0300);
}

DecodeResult decode(QByteArrayView bytes, QSize renderSize) {
    const ByteReader file(bytes);
    QString why;
    const auto layout = readLayout(file, why);
    if (!layout)
        return DecodeResult::failure(why);

    // The frame is the part of the logical plane the picture shows: the
    // placeable header's bounds, else the window the file sets, else the
    // bounds of whatever it draws.
    QRectF frame;
    QSizeF pixels;
    if (layout->placeable && !layout->bounds.isEmpty()) {
        frame = layout->bounds;
        pixels = frame.size() * (96.0 / layout->unitsPerInch);
    } else if (const auto window = declaredWindow(file, *layout)) {
        frame = *window;
        pixels = frame.size();
    } else {
        Canvas measure(nullptr, Canvas::Flavour::Wmf, QTransform());
        play(file, *layout, measure);
        frame = measure.drawnBounds();
        pixels = frame.size();
    }
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return DecodeResult::failure(QStringLiteral("the metafile has no size"));

    const QSizeF target = metafile::chooseRenderPixels(pixels, renderSize);
    const QImage image = metafile::render(target, frame, Canvas::Flavour::Wmf, [&](Canvas& canvas) {
        canvas.setInitialWindow(frame);
        play(file, *layout, canvas);
    });
    if (image.isNull())
        return DecodeResult::failure(QStringLiteral("out of memory for the picture"));
    return {image, QString()};
}

}  // namespace formats::picture::wmf
