#pragma once

// Writers of small metafiles for the picture tests, record by record, with a
// method named after each record a test needs. They are written from the
// published format documents ("[MS-WMF]: Windows Metafile Format", "[MS-EMF]:
// Enhanced Metafile Format") on their own, not from the decoders' record
// structures, so that a layout mistake in either shows as a failing test.
// Some methods take `claimed` counts: a hostile file's count that its data
// does not back.

#include "PictureFiles.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>

#include <bit>
#include <initializer_list>
#include <optional>

namespace fixtures {

// A 16-bit metafile. Each record is its size in words, its function number
// and its parameter words, which most records store in the reverse order of
// the drawing call's arguments (y before x, bottom before top).
class WmfWriter {
public:
    // Any record: its parameter words in file order, then `tail` (padded to
    // a word). For the records the methods below do not cover.
    WmfWriter& record(quint16 function, const QList<int>& words, const QByteArray& tail = {}) {
        QByteArray params;
        for (const int w : words)
            appendU16(params, quint16(w));
        params += tail;
        if (params.size() % 2)
            params.append('\0');
        appendU32(m_records, quint32(3 + params.size() / 2));
        appendU16(m_records, function);
        m_records += params;
        return *this;
    }

    WmfWriter& saveDc() { return record(0x001E, {}); }
    WmfWriter& restoreDc(int savedDc) { return record(0x0127, {savedDc}); }
    WmfWriter& setBkMode(int mode) { return record(0x0102, {mode}); }
    WmfWriter& setPolyFillMode(int mode) { return record(0x0106, {mode}); }
    WmfWriter& setTextAlign(int align) { return record(0x012E, {align}); }
    WmfWriter& selectObject(int index) { return record(0x012D, {index}); }
    WmfWriter& deleteObject(int index) { return record(0x01F0, {index}); }
    WmfWriter& setWindowOrg(int x, int y) { return record(0x020B, {y, x}); }
    WmfWriter& setWindowExt(int width, int height) { return record(0x020C, {height, width}); }
    WmfWriter& scaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
        return record(0x0410, {yDenom, yNum, xDenom, xNum});
    }

    // LogPen: style, width (x, y), colour.
    WmfWriter& createPenIndirect(int style, int width, QRgb colour) {
        const quint32 ref = colourRef(colour);
        return record(0x02FA, {style, width, 0, int(ref & 0xffff), int(ref >> 16)});
    }
    // LogBrush: style, colour, hatch.
    WmfWriter& createBrushIndirect(QRgb colour, int style = 0, int hatch = 0) {
        const quint32 ref = colourRef(colour);
        return record(0x02FC, {style, int(ref & 0xffff), int(ref >> 16), hatch});
    }
    // LogFont: height, width, escapement, orientation, weight, eight bytes of
    // flags and precisions, then the face name in 32 bytes.
    WmfWriter& createFontIndirect(int height, int escapement, QByteArray face) {
        face.resize(32, '\0');
        return record(0x02FB, {height, 0, escapement, escapement, 400, 0, 0, 0, 0}, face);
    }

    WmfWriter& rectangle(int left, int top, int right, int bottom) {
        return record(0x041B, {bottom, right, top, left});
    }
    WmfWriter& ellipse(int left, int top, int right, int bottom) {
        return record(0x0418, {bottom, right, top, left});
    }
    WmfWriter& pie(const QRect& box, QPoint start, QPoint end) {
        return record(0x081A, {end.y(), end.x(), start.y(), start.x(), box.bottom() + 1,
                               box.right() + 1, box.top(), box.left()});
    }
    // The count, then (x, y) pairs.
    WmfWriter& polygon(const QList<QPoint>& points, std::optional<int> claimed = std::nullopt) {
        QList<int> words{claimed.value_or(int(points.size()))};
        for (const QPoint& p : points)
            words << p.x() << p.y();
        return record(0x0324, words);
    }
    // The number of polygons, each one's number of points, then all points.
    WmfWriter& polyPolygon(const QList<QList<QPoint>>& polygons) {
        QList<int> counts;
        QList<QPoint> points;
        for (const QList<QPoint>& polygon : polygons) {
            counts << int(polygon.size());
            points += polygon;
        }
        return polyPolygon(int(polygons.size()), counts, points);
    }
    WmfWriter& polyPolygon(int claimedPolygons, const QList<int>& counts,
                           const QList<QPoint>& points) {
        QList<int> words{claimedPolygons};
        words += counts;
        for (const QPoint& p : points)
            words << p.x() << p.y();
        return record(0x0538, words);
    }
    // The length, the string padded to a word, then y and x.
    WmfWriter& textOut(QPoint at, const QByteArray& text) {
        QByteArray tail = text;
        if (tail.size() % 2)
            tail.append('\0');
        appendU16(tail, quint16(at.y()));
        appendU16(tail, quint16(at.x()));
        return record(0x0521, {int(text.size())}, tail);
    }
    // The raster operation, colour usage, source height, width, y and x,
    // destination height, width, y and x, then the packed bitmap.
    WmfWriter& stretchDib(const QRect& dest, const QRect& source, const QByteArray& dib,
                          quint32 rop = kSrcCopy) {
        return record(0x0F43,
                      {int(rop & 0xffff), int(rop >> 16), 0, source.height(), source.width(),
                       source.y(), source.x(), dest.height(), dest.width(), dest.y(), dest.x()},
                      dib);
    }
    // DibBitBlt without a bitmap: the raster operation, the source's y and x,
    // a reserved word, then the destination's height, width, y and x.
    WmfWriter& dibBitBltWithoutBitmap(const QRect& dest, quint32 rop) {
        return record(0x0940, {int(rop & 0xffff), int(rop >> 16), 0, 0, 0, dest.height(),
                               dest.width(), dest.y(), dest.x()});
    }

    // The size of the object table the header declares (16 unless set).
    WmfWriter& declareObjects(int count) {
        m_objects = count;
        return *this;
    }

    // A red brush and no pen in slots 0 and 1, selected.
    WmfWriter& redFill() {
        return createPenIndirect(kNullPen, 0, 0)
            .selectObject(0)
            .createBrushIndirect(qRgb(255, 0, 0))
            .selectObject(1);
    }

    // The records after a header (and a placeable header when `bounds` is
    // given), with the end record.
    QByteArray file(std::optional<QRect> bounds = std::nullopt, int unitsPerInch = 1440) const {
        QByteArray out;
        if (bounds) {
            appendU32(out, 0x9AC6CDD7);  // the placeable key
            appendU16(out, 0);           // handle
            appendU16(out, quint16(bounds->left()));
            appendU16(out, quint16(bounds->top()));
            appendU16(out, quint16(bounds->left() + bounds->width()));
            appendU16(out, quint16(bounds->top() + bounds->height()));
            appendU16(out, quint16(unitsPerInch));
            appendU32(out, 0);  // reserved
            appendU16(out, 0);  // checksum
        }
        QByteArray records = m_records;
        appendU32(records, 3);  // the end record
        appendU16(records, 0);
        appendU16(out, 1);       // in memory
        appendU16(out, 9);       // header words
        appendU16(out, 0x0300);  // version
        appendU32(out, quint32((18 + records.size()) / 2));
        appendU16(out, quint16(m_objects));
        appendU32(out, 0);  // largest record
        appendU16(out, 0);
        return out + records;
    }

    // Where the first record starts in a file with a placeable header.
    static constexpr int kFirstRecordAfterPlaceable = 22 + 18;
    static constexpr int kNullPen = 5;
    static constexpr quint32 kSrcCopy = 0x00CC0020;
    static constexpr quint32 kPatCopy = 0x00F00021;

private:
    QByteArray m_records;
    int m_objects = 16;
};

// An enhanced metafile. Each record is its type, its size in bytes and its
// fields, most of them 32-bit.
class EmfWriter {
public:
    // Any record: its 32-bit values, then `tail`. For the records the
    // methods below do not cover.
    EmfWriter& record(quint32 type, const QList<qint32>& values, const QByteArray& tail = {}) {
        QByteArray body;
        for (const qint32 v : values)
            appendU32(body, quint32(v));
        body += tail;
        appendU32(m_records, type);
        appendU32(m_records, quint32(8 + body.size()));
        m_records += body;
        ++m_count;
        return *this;
    }

    EmfWriter& setWindowExtEx(int cx, int cy) { return record(9, {cx, cy}); }
    EmfWriter& setViewportExtEx(int cx, int cy) { return record(11, {cx, cy}); }
    EmfWriter& setMapMode(int mode) { return record(17, {mode}); }
    EmfWriter& moveToEx(int x, int y) { return record(27, {x, y}); }
    EmfWriter& lineTo(int x, int y) { return record(54, {x, y}); }
    EmfWriter& saveDc() { return record(33, {}); }
    EmfWriter& restoreDc(int savedDc) { return record(34, {savedDc}); }
    EmfWriter& selectObject(quint32 index) { return record(37, {qint32(index)}); }
    EmfWriter& deleteObject(quint32 index) { return record(40, {qint32(index)}); }
    // The slot, then LogBrush: style, colour, hatch.
    EmfWriter& createBrushIndirect(quint32 index, QRgb colour) {
        return record(39, {qint32(index), 0, qint32(colourRef(colour)), 0});
    }
    // An XForm of six floats: m11, m12, m21, m22, dx, dy.
    EmfWriter& setWorldTransform(std::initializer_list<float> xform) {
        QList<qint32> values;
        for (const float f : xform)
            values.append(std::bit_cast<qint32>(f));
        return record(35, values);
    }
    EmfWriter& rectangle(int left, int top, int right, int bottom) {
        return record(43, {left, top, right, bottom});
    }
    EmfWriter& beginPath() { return record(59, {}); }
    EmfWriter& endPath() { return record(60, {}); }
    EmfWriter& closeFigure() { return record(61, {}); }
    EmfWriter& fillPath() { return record(62, {0, 0, -1, -1}); }  // bounds

    // Bounds, the count, then 16-bit (x, y) pairs.
    EmfWriter& polygon16(const QList<QPoint>& points,
                         std::optional<quint32> claimed = std::nullopt) {
        QByteArray tail;
        for (const QPoint& p : points) {
            appendU16(tail, quint16(p.x()));
            appendU16(tail, quint16(p.y()));
        }
        return record(86, {0, 0, 0, 0, qint32(claimed.value_or(quint32(points.size())))}, tail);
    }
    // Bounds, the number of polygons, the points in all, each polygon's
    // number of points, then the points (none here).
    EmfWriter& polyPolygon16(quint32 claimedPolygons, quint32 claimedPoints,
                             const QList<quint32>& counts) {
        QList<qint32> values{0, 0, 0, 0, qint32(claimedPolygons), qint32(claimedPoints)};
        for (const quint32 n : counts)
            values.append(qint32(n));
        return record(91, values);
    }
    // Bounds, graphics mode, two scales, then EmrText: the reference point,
    // the character count, the string's offset, options, a rectangle and the
    // advances' offset. The string is not written: its offset lies at the
    // record's end.
    EmfWriter& extTextOutWClaiming(QPoint reference, quint32 claimedChars) {
        return record(84, {0, 0, 0, 0, 1, 0, 0, reference.x(), reference.y(), qint32(claimedChars),
                           76, 0, 0, 0, 0, 0, 0});
    }
    // The region data's size and the mode, then the region data's header
    // (size, type, count, region size, bounds); no rectangles follow.
    EmfWriter& extSelectClipRgnClaiming(int mode, quint32 claimedRects) {
        return record(75, {48, mode, 32, 1, qint32(claimedRects), 0, 0, 0, 0, 0});
    }
    // Bounds, destination x and y, source x, y, width and height, where the
    // bitmap's header and bits lie and their sizes, colour usage, raster
    // operation, destination width and height; then the packed bitmap.
    EmfWriter& stretchDiBits(const QRect& dest, const QRect& source, const QByteArray& dib,
                             quint32 rop = WmfWriter::kSrcCopy) {
        constexpr qint32 kFixedSize = 80;
        constexpr qint32 kInfoHeaderSize = 40;
        const qint32 bitsSize = qint32(dib.size()) - kInfoHeaderSize;
        return stretchDiBitsAt(dest, source, kFixedSize, kInfoHeaderSize,
                               kFixedSize + kInfoHeaderSize, bitsSize, rop, dib);
    }
    EmfWriter& stretchDiBitsAt(const QRect& dest, const QRect& source, quint32 offBmi,
                               quint32 cbBmi, quint32 offBits, quint32 cbBits,
                               quint32 rop = WmfWriter::kSrcCopy, const QByteArray& dib = {}) {
        return record(81,
                      {0, 0, -1, -1, dest.x(), dest.y(), source.x(), source.y(), source.width(),
                       source.height(), qint32(offBmi), qint32(cbBmi), qint32(offBits),
                       qint32(cbBits), 0, qint32(rop), dest.width(), dest.height()},
                      dib);
    }

    // The size of the object table the header declares (16 unless set).
    EmfWriter& declareHandles(int count) {
        m_handles = count;
        return *this;
    }

    // The stock null pen, and a red brush in slot 1, selected.
    EmfWriter& redFill() {
        return selectObject(kStockNullPen).createBrushIndirect(1, qRgb(255, 0, 0)).selectObject(1);
    }

    // 96 x 48 pixels: a frame of 25.4 x 12.7 mm on a device of 960 x 480
    // pixels over 254 x 127 mm, so that device pixels are picture pixels.
    QByteArray file() const {
        QByteArray records = m_records;
        for (const qint32 v : {14, 20, 0, 16, 20})  // the end record
            appendU32(records, quint32(v));
        QByteArray out;
        for (const qint32 v : {1, 88})  // the header record, 88 bytes
            appendU32(out, quint32(v));
        for (const qint32 v : {0, 0, -1, -1})  // bounds
            appendU32(out, quint32(v));
        for (const qint32 v : {0, 0, 2540, 1270})  // frame, 0.01 mm
            appendU32(out, quint32(v));
        appendU32(out, 0x464D4520);  // signature
        appendU32(out, 0x10000);     // version
        appendU32(out, quint32(88 + records.size()));
        appendU32(out, quint32(m_count + 2));  // records
        appendU16(out, quint16(m_handles));
        appendU16(out, 0);
        for (const qint32 v : {0, 0, 0, 960, 480, 254, 127})  // description, palette, device
            appendU32(out, quint32(v));
        return out + records;
    }

    static constexpr quint32 kStockNullPen = 0x80000008;

private:
    QByteArray m_records;
    int m_count = 0;
    int m_handles = 16;
};

}  // namespace fixtures
