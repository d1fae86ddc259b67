/*
 * Tests for the picture loader, driven through platform::LoadPicture for files and
 * formats::decodePicture for bytes. Most inputs are built by hand: bitmapFile and iconFile
 * assemble bitmap and icon files from little-endian fields, and WmfWriter and EmfWriter collect
 * metafile records and add the headers in file(). Each test then checks the decoded size and
 * sample pixels, or that a Failure with a reason is thrown. Corpus tests read a sample tree named
 * by TOLVANE_CORPUS and are skipped through REQUIRE_HERE when it is absent. Timed tests limit how
 * long a refusal or a hostile file may take.
 */
#include "Requirement.h"
#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/picture/LoadPicture.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <bit>
#include <climits>
#include <optional>

using platform::Failure;
using platform::Picture;

namespace {

// Pixels a run-length delta, end of line or end of bitmap skips over.
constexpr QRgb kClear = 0x00000000;

// Writes the low byte first, so 0x1234 appends 0x34 then 0x12. Bits above 16 are already gone in
// the quint16 parameter.
void appendU16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

// Writes four bytes, least significant first, shifting by 0, 8, 16 and 24; 0x00004000 appends 00
// 40 00 00.
void appendU32(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

// Keeps only the low eight bits of each int, so only values 0 to 255 mean what they say; used for
// hand-written pixel and header bytes.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

// Tests fill this by position in braces: header size, width, height, bits, compression, palette,
// pixels. Reordering fields would silently change every fixture.
struct BitmapParts {
    quint32 headerSize = 40;  // 12 for the OS/2 core header
    qint32 width = 0;
    qint32 height = 0;  // negative for top-down rows
    quint16 bitsPerPixel = 8;
    quint32 compression = 0;  // 1 RLE8, 2 RLE4
    QList<QRgb> palette;
    QByteArray pixels;
};

// A "BM" file from its parts, written by hand so that each test controls
// every field, including ones Qt's own writer never produces.
QByteArray bitmapFile(const BitmapParts& parts) {
    // The info header is built first because the file header's total size and pixel offset both
    // depend on its length.
    QByteArray header;
    appendU32(header, parts.headerSize);
    // The 12-byte core header holds width and height in 16 bits, so 65535 fits but anything larger
    // or negative wraps.
    if (parts.headerSize == 12) {
        appendU16(header, quint16(parts.width));
        appendU16(header, quint16(parts.height));
        appendU16(header, 1);
        appendU16(header, parts.bitsPerPixel);
    } else {
        // The 40-byte layout: width, height, planes, bits per pixel, compression, image size, two
        // resolutions, colours used, colours important.
        appendU32(header, quint32(parts.width));
        appendU32(header, quint32(parts.height));
        appendU16(header, 1);
        appendU16(header, parts.bitsPerPixel);
        appendU32(header, parts.compression);
        // The image size field is the byte count of the given pixels; the header still declares
        // its own width and height, so the two can disagree on purpose.
        appendU32(header, quint32(parts.pixels.size()));
        appendU32(header, 2835);
        appendU32(header, 2835);
        // Colours used equals the palette length, so a 300-entry palette declares 300 and the
        // decoder has to skip all of them to reach the pixels.
        appendU32(header, quint32(parts.palette.size()));
        appendU32(header, 0);
    }
    // Entries go out as blue, green, red, plus a zero byte except in the core header. Bit-field
    // masks ride in the palette: 0xf800 writes 00 f8 00 00, which reads back as the 32-bit mask
    // 0x0000f800.
    for (const QRgb colour : parts.palette) {
        header.append(char(qBlue(colour)));
        header.append(char(qGreen(colour)));
        header.append(char(qRed(colour)));
        if (parts.headerSize != 12)
            header.append(char(0));
    }
    QByteArray file("BM");
    // With a 40-byte header and four palette entries the pixels start at 14 + 40 + 16 = 70.
    const quint32 offset = 14 + quint32(header.size());
    // The file size counts the 14-byte file header, the info header with palette, and the pixels.
    appendU32(file, offset + quint32(parts.pixels.size()));
    appendU32(file, 0);
    appendU32(file, offset);
    return file + header + parts.pixels;
}

// One image of an icon file: a bitmap header with doubled height, the colour
// rows bottom-up, then the AND mask. Every colour pixel gets `colour`; mask
// bits are set for the pixels listed in `transparent` (x, y from the top).
// 32-bit pixels carry `alpha`.
QByteArray iconImage(int size, int bitsPerPixel, QRgb colour, const QList<QPoint>& transparent,
                     int alpha) {
    QByteArray out;
    // The height field is twice the image's, because the colour rows and the AND mask rows are
    // stored one after the other.
    appendU32(out, 40);
    appendU32(out, quint32(size));
    appendU32(out, quint32(size * 2));
    appendU16(out, 1);
    appendU16(out, quint16(bitsPerPixel));
    // Compression through colours important are all zero, so an 8-bit image declares no palette
    // count and its full 256 entries follow.
    for (int i = 0; i < 6; ++i)
        appendU32(out, 0);
    // Rows are padded to four bytes: 16 pixels at 24 bits give 48 bytes; one pixel at 24 bits
    // gives 3, padded to 4.
    const int rowBytes = (size * bitsPerPixel / 8 + 3) & ~3;
    // Each entry is written as a 32-bit 0x00RRGGBB value, whose little-endian bytes are blue,
    // green, red, 0.
    if (bitsPerPixel == 8) {
        // Palette entry 0 is the colour; the rest stay black.
        for (int i = 0; i < 256; ++i)
            appendU32(out, i == 0 ? (colour & 0xffffff) : 0);
    }
    // Every colour row is identical, so writing them in y order is the same as writing them
    // bottom-up.
    for (int y = 0; y < size; ++y) {
        QByteArray row;
        for (int x = 0; x < size; ++x) {
            // Index 0 selects palette entry 0, which holds `colour`.
            if (bitsPerPixel == 8) {
                row.append(char(0));
            } else {
                row.append(char(qBlue(colour)));
                row.append(char(qGreen(colour)));
                row.append(char(qRed(colour)));
                // Only 32-bit rows carry the fourth byte, so the same `alpha` goes into every
                // pixel.
                if (bitsPerPixel == 32)
                    row.append(char(alpha));
            }
        }
        row.resize(rowBytes, 0);
        out += row;
    }
    // Mask rows are one bit per pixel, padded to 32 bits: both 8 and 16 pixels take 4 bytes.
    const int maskBytes = ((size + 31) / 32) * 4;
    for (int fileRow = 0; fileRow < size; ++fileRow) {
        QByteArray row(maskBytes, 0);
        // File rows run bottom-up, so file row 0 holds y = size - 1; the point (0, 15) of a
        // 16-pixel icon lands in the first mask row.
        const int y = size - 1 - fileRow;
        for (const QPoint& p : transparent) {
            if (p.y() == y)
                row[p.x() / 8] = char(row[p.x() / 8] | (0x80 >> (p.x() % 8)));
        }
        out += row;
    }
    return out;
}

// The directory starts with reserved 0, type 1 and the image count. Each 16-byte entry follows,
// and the images come after all entries.
QByteArray iconFile(const QList<QByteArray>& images, const QList<int>& sizes) {
    QByteArray file;
    appendU16(file, 0);
    appendU16(file, 1);
    appendU16(file, quint16(images.size()));
    // The first image starts after the 6-byte header and one 16-byte entry per image; with two
    // images that is 38.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        // Width and height are single bytes, so a size of 256 becomes 0; the decoder has to look
        // elsewhere for such sizes.
        file.append(char(sizes[i] & 0xff));
        file.append(char(sizes[i] & 0xff));
        // Colour count, reserved, one plane and a bit count of zero: the directory never states
        // depth, so a decoder choosing by depth must read each image's own header.
        file.append(char(0));
        file.append(char(0));
        appendU16(file, 1);
        appendU16(file, 0);
        // Each entry holds its image's byte length and offset, and the offset moves on by that
        // length for the next entry.
        appendU32(file, quint32(images[i].size()));
        appendU32(file, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        file += image;
    return file;
}

// Uses Qt's own writer for the format, so these fixtures are files a common tool produces. qFatal
// aborts the whole test run when a writer such as ICO is unavailable.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("Qt could not write the %s fixture", format);
    return out;
}

QImage testCard(const QSize& size) {
    // Blue overall with red over the top-left quarter: at 24 x 16 the red covers x < 12, y < 8, so
    // (2, 2) is red and (20, 12) is blue.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(230, 40, 40));
    return image;
}

// The decoded picture, or nothing when the loader refused it.
std::optional<QImage> tryLoad(const QString& path) {
    // Only Failure is caught; any other exception passes through and ends the test, which the
    // corpus walks rely on.
    try {
        return platform::LoadPicture(path).image();
    } catch (const Failure&) {
        return std::nullopt;
    }
}

QImage argb(const QImage& image) {
    // Converting every result to ARGB32 lets pixel() comparisons include alpha whatever format the
    // decoder returned.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Width and height a bitmap file's header declares (OS/2 core or later).
QSize declaredBitmapSize(const QString& path) {
    // The first 26 bytes are enough: the 14-byte file header, the header size at offset 14, then
    // width and height at 18.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QSize();
    const QByteArray head = file.read(26);
    // A short or unreadable file gives an invalid QSize, which never equals a decoded image's
    // size, so the caller reports it.
    if (head.size() < 26)
        return QSize();
    const uchar* p = reinterpret_cast<const uchar*>(head.constData());
    // A core header stores 16-bit width and height at 18 and 20; later headers store 32-bit ones
    // at 18 and 22. The height's sign only marks row order, hence qAbs.
    if (qFromLittleEndian<quint32>(p + 14) == 12)
        return QSize(qFromLittleEndian<quint16>(p + 18), qFromLittleEndian<quint16>(p + 20));
    return QSize(qFromLittleEndian<qint32>(p + 18), qAbs(qFromLittleEndian<qint32>(p + 22)));
}

// COLORREF of a colour: 0x00bbggrr.
quint32 colourRef(QRgb c) {
    // Red goes in the low byte: qRgb(255, 0, 0) gives 0x000000ff, and qRgb(0, 0, 255) gives
    // 0x00ff0000.
    return quint32(qRed(c)) | (quint32(qGreen(c)) << 8) | (quint32(qBlue(c)) << 16);
}

// A 16-bit metafile written record by record. Parameters are 16-bit words
// in the order the file stores them (the reverse of the call's arguments).
class WmfWriter {
public:
    // Record size is in 16-bit words: 3 for the 4-byte size and the function, plus the parameters.
    // select(0) is 4 words and 8 bytes. An odd-length tail is padded, so the size stays whole
    // words.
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
    // A pen is style, a width point (x = width, y = 0), then the COLORREF split into low and high
    // words. redFill uses style 5 for its "no pen".
    WmfWriter& pen(int style, int width, QRgb c) {
        const quint32 ref = colourRef(c);
        return record(0x02FA, {style, width, 0, int(ref & 0xffff), int(ref >> 16)});
    }
    WmfWriter& brush(QRgb c) {
        const quint32 ref = colourRef(c);
        // Brush parameters: style 0, the COLORREF as two words, low first, then a hatch of 0.
        return record(0x02FC, {0, int(ref & 0xffff), int(ref >> 16), 0});
    }
    WmfWriter& select(int index) { return record(0x012D, {index}); }
    // Parameters go in reversed order as the class comment says: bottom, right, top, left.
    WmfWriter& rectangle(int l, int t, int r, int b) { return record(0x041B, {b, r, t, l}); }
    // A red brush and no pen in slots 0 and 1, selected.
    WmfWriter& redFill() { return pen(5, 0, 0).select(0).brush(qRgb(255, 0, 0)).select(1); }

    // With a placeable header when `bounds` is given.
    QByteArray file(std::optional<QRect> bounds = std::nullopt, int unitsPerInch = 1440) const {
        // The placeable header, when present, comes first and is not counted in the standard
        // header's file size.
        QByteArray out;
        if (bounds) {
            // The placeable key, a zero handle, the bounds as signed 16-bit values, the units per
            // inch, a reserved word and a zero checksum.
            appendU32(out, 0x9AC6CDD7);
            appendU16(out, 0);
            appendU16(out, quint16(bounds->left()));
            appendU16(out, quint16(bounds->top()));
            appendU16(out, quint16(bounds->right()));
            appendU16(out, quint16(bounds->bottom()));
            appendU16(out, quint16(unitsPerInch));
            appendU32(out, 0);
            appendU16(out, 0);
        }
        // file() adds the closing 3-word record to a copy, so it stays const and can be called
        // repeatedly on the same writer.
        QByteArray records = m_records;
        appendU32(records, 3);
        appendU16(records, 0);
        // Standard header: type 1, a 9-word header, version 0x0300, total size in words, 16 object
        // slots, then the maximum record and a parameter count left at zero.
        appendU16(out, 1);
        appendU16(out, 9);
        appendU16(out, 0x0300);
        // Size in words covers the 18-byte header and all records. For redFill plus one rectangle
        // the records take 16 + 8 + 14 + 8 + 14 + 6 = 66 bytes, so (18 + 66) / 2 = 42.
        appendU32(out, quint32((18 + records.size()) / 2));
        appendU16(out, 16);
        appendU32(out, 0);
        appendU16(out, 0);
        return out + records;
    }

private:
    // Records in the order they were added, without the closing record.
    QByteArray m_records;
};

// An enhanced metafile written record by record, each record's values as
// 32-bit words.
class EmfWriter {
public:
    // Record size in bytes includes the 8-byte type and size: record(37, {1}) is 12 bytes. m_count
    // tracks the records for the header.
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
    EmfWriter& redFill() {
        record(37, {qint32(0x80000008)});  // the stock null pen
        // A red brush created in object slot 1, with the colour as a COLORREF, then selected by
        // the last record below.
        record(39, {1, 0, qint32(colourRef(qRgb(255, 0, 0))), 0});
        return record(37, {1});
    }
    // Unlike the metafile above, the rectangle's values stay in the order the call takes them:
    // left, top, right, bottom.
    EmfWriter& rectangle(int l, int t, int r, int b) { return record(43, {l, t, r, b}); }

    // 96 x 48 pixels: a frame of 25.4 x 12.7 mm on a device of 960 x 480
    // pixels over 254 x 127 mm, so that device pixels are picture pixels.
    QByteArray file() const {
        // Twenty-two values make up the 88-byte header. Bounds of (0, 0, -1, -1) are empty, the
        // frame is in hundredths of a millimetre, followed by the signature and version. Then come
        // the byte and record counts (filled in below), handles, description and palette fields,
        // and the device size in pixels and millimetres.
        QByteArray out;
        const QList<qint32> header{1,       88, 0, 0,  -1, -1, 0, 0,   2540, 1270, 0x464D4520,
                                   0x10000, 0,  0, 16, 0,  0,  0, 960, 480,  254,  127};
        QByteArray records = m_records;
        // The closing 20-byte record of type 14. It is not counted in m_count, so the header's
        // record count adds two: this one and the header itself.
        for (const qint32 v : {14, 20, 0, 16, 20})
            appendU32(records, quint32(v));
        for (qsizetype i = 0; i < header.size(); ++i) {
            // Every other value takes 4 bytes, so the header stays 88 bytes only because index 14
            // writes two 16-bit halves.
            if (i == 14) {  // handles and reserved share a word
                appendU16(out, quint16(header[i]));
                appendU16(out, 0);
            } else if (i == 12) {
                // Total bytes: the 88-byte header plus every record, the closing one included.
                appendU32(out, quint32(88 + records.size()));
            } else if (i == 13) {
                appendU32(out, quint32(m_count + 2));
            } else {
                appendU32(out, quint32(header[i]));
            }
        }
        return out + records;
    }

private:
    QByteArray m_records;
    int m_count = 0;
};

// Bounds of the pixels of `image` that are not wholly transparent.
QRect drawnBounds(const QImage& image) {
    // Every pixel is visited; any alpha above zero counts as drawn, so faint anti-aliased edges
    // widen the bounds.
    const QImage pixels = argb(image);
    int left = pixels.width(), right = -1, top = pixels.height(), bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) > 0) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    // With nothing drawn `right` stays -1 and the result is a null QRect, whose isEmpty() is true.
    // Otherwise the corners are inclusive, so a single pixel gives a 1 x 1 rect.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A packed bitmap of one row of 24-bit pixels.
QByteArray dibRow(const QList<QRgb>& pixels) {
    // A one-row 24-bit bitmap with no palette, built by bitmapFile. Dropping the 14-byte file
    // header leaves the header and pixels a metafile bitmap record embeds.
    return bitmapFile({40,
                       qint32(pixels.size()),
                       1,
                       24,
                       0,
                       {},
                       [&] {
                           QByteArray row;
                           for (const QRgb c : pixels) {
                               row.append(char(qBlue(c)));
                               row.append(char(qGreen(c)));
                               row.append(char(qRed(c)));
                           }
                           // Two pixels take 6 bytes, padded to 8; one pixel takes 3, padded to 4.
                           // A one-pixel result is therefore 40 + 4 = 44 bytes.
                           row.resize((row.size() + 3) & ~3, 0);
                           return row;
                       }()})
        .sliced(14);
}
}  // namespace

// The corpus of third-party sample files is read in place; it may be absent
// on a developer's machine, but never in continuous integration.
#define REQUIRE_CORPUS(root)                                     \
    const QString root = qEnvironmentVariable("TOLVANE_CORPUS"); \
    REQUIRE_HERE(!root.isEmpty() && QDir(root).exists(),         \
                 QStringLiteral("the sample corpus (TOLVANE_CORPUS)"))

// Each private slot is a Qt Test function, and a slot named with _data supplies the rows its
// partner runs once each.
class PictureTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function, which follows the changeFolder call in
    // resolvesRelativeNamesInCurrentFolder.
    void cleanup() { platform::disk::reset(); }

    void loadsByContentWhateverTheName_data();
    void loadsByContentWhateverTheName();
    void resolvesRelativeNamesInCurrentFolder();
    void fileErrors();
    void decodesHandBuiltBitmaps_data();
    void decodesHandBuiltBitmaps();
    void iconPicksLargestDeepest();
    void iconEntryOverByteSizeUsesItsHeader();
    void iconMaskBecomesTransparency_data();
    void iconMaskBecomesTransparency();
    void iconAlphaWinsOverMask();
    void rejectsUnreadableBytes_data();
    void rejectsUnreadableBytes();
    void refusesHugeDimensionsBeforeAllocating_data();
    void refusesHugeDimensionsBeforeAllocating();
    void drawScalesToTarget();
    void corpusVariantsMatchReference_data();
    void corpusVariantsMatchReference();
    void corpusIconsPickLargest_data();
    void corpusIconsPickLargest();
    void corpusFilesDecodeOrFailCleanly();
    void corpusBadFilesAreRefused_data();
    void corpusBadFilesAreRefused();
    void corpusMetafilesDraw();
    void metafilesDrawWhereExpected_data();
    void metafilesDrawWhereExpected();
    void metafilesRenderAtTheSizeAskedFor_data();
    void metafilesRenderAtTheSizeAskedFor();
    void bitmapsIgnoreTheRenderSize();
    void metafileTextFollowsAlignment_data();
    void metafileTextFollowsAlignment();
    void hostileMetafilesEndCleanly_data();
    void hostileMetafilesEndCleanly();
    void fuzzerFindingsEndCleanly();
};

// The file names point at the wrong format or at none, so only decoding by content can pass.
void PictureTest::loadsByContentWhateverTheName_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fileName");

    const QImage card = testCard(QSize(24, 16));
    QTest::newRow("bitmap named .map") << encoded(card, "BMP") << "tolvane.map";
    QTest::newRow("bitmap named .ico") << encoded(card, "BMP") << "pix1.ico";
    QTest::newRow("icon named .bmp") << encoded(card, "ICO") << "pix7.bmp";
    QTest::newRow("icon without extension") << encoded(card, "ICO") << "picture";
}

// Written under the row's name in a fresh temporary folder; the two pixels fall in testCard's red
// quarter and blue area.
void PictureTest::loadsByContentWhateverTheName() {
    QFETCH(QByteArray, content);
    QFETCH(QString, fileName);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const Picture picture = platform::LoadPicture(file.fileName());
    QCOMPARE(picture.size(), QSize(24, 16));
    QCOMPARE(picture.image().pixel(2, 2), qRgb(230, 40, 40));
    QCOMPARE(picture.image().pixel(20, 12), qRgb(20, 90, 200));
}

// The bare name finds the file only if LoadPicture resolves it against the folder given to
// changeFolder.
void PictureTest::resolvesRelativeNamesInCurrentFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("pix0.bmp"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encoded(testCard(QSize(8, 6)), "BMP"));
    file.close();

    platform::disk::changeFolder(dir.path());
    QCOMPARE(platform::LoadPicture("pix0.bmp").size(), QSize(8, 6));
}

// An empty name gives an empty picture without throwing. A missing file, a folder and a zero-byte
// file each throw a Failure.
void PictureTest::fileErrors() {
    QVERIFY(platform::LoadPicture(QString()).isEmpty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath("missing.bmp");
    try {
        platform::LoadPicture(missing);
        QFAIL("a missing file loaded");
    } catch (const Failure& failure) {
        // The reason names the file, so the message box can say which.
        QVERIFY2(QString::fromStdString(failure.what()).contains(missing), failure.what());
    }
    QVERIFY_THROWS_EXCEPTION(Failure, platform::LoadPicture(dir.path()));

    QFile empty(dir.filePath("empty.bmp"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY_THROWS_EXCEPTION(Failure, platform::LoadPicture(empty.fileName()));
}

// Pixels are listed row by row from the top, although bitmap rows are stored from the bottom
// unless the height is negative.
void PictureTest::decodesHandBuiltBitmaps_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRgb>>("expected");  // rows from the top

    const QRgb k = qRgb(0, 0, 0);
    const QRgb r = qRgb(255, 0, 0);
    const QRgb g = qRgb(0, 255, 0);
    const QRgb b = qRgb(0, 0, 255);
    const QRgb w = qRgb(255, 255, 255);
    const QList<QRgb> palette4{k, r, g, b};
    // Palettes beyond the four named colours are padded: black to 16 entries, white to 256, so
    // index 255 later reads white.
    QList<QRgb> palette16 = palette4;
    palette16.resize(16, k);
    QList<QRgb> palette256 = palette4;
    palette256.resize(256, w);

    // Bottom row: an encoded run of three, then an absolute run of three
    // (padded to a word). Top row: a run, a delta skipping two pixels, a run.
    BitmapParts rle8{40,
                     6,
                     2,
                     8,
                     1,
                     palette4,
                     bytes({3, 1, 0, 3, 2, 3, 2, 0, 0, 0, 2, 3, 0, 2, 2, 0, 2, 1, 0, 1})};
    // Bottom row: 3,1 gives r r r; 0,3 then 2,3,2 and a pad byte gives g b g; 0,0 ends the line.
    // Top row: 2,3 gives b b; 0,2,2,0 moves right 2 and down 0, leaving two clear pixels; 2,1
    // gives r r; 0,1 ends the bitmap.
    QTest::newRow("rle8 runs, absolute, delta")
        << bitmapFile(rle8) << QSize(6, 2)
        << QList<QRgb>{b, b, kClear, kClear, r, r, r, r, r, g, b, g};

    // Bottom row: five pixels alternating two nibbles. Top row: an absolute
    // run of five nibbles, three bytes padded to four.
    BitmapParts rle4{
        40, 5, 2, 4, 2, palette16, bytes({5, 0x12, 0, 0, 0, 5, 0x32, 0x10, 0x30, 0, 0, 1})};
    // Bottom row: 5 then 0x12 repeats nibbles 1 and 2 as r g r g r. Top row: 0,5 then
    // 0x32,0x10,0x30 gives 3,2,1,0,3, that is b g r k b, then a pad byte so the run ends on a
    // word.
    QTest::newRow("rle4 alternating and odd absolute")
        << bitmapFile(rle4) << QSize(5, 2) << QList<QRgb>{b, g, r, k, b, r, g, r, g, r};

    BitmapParts os2{12, 3, 2, 8, 0, palette256, bytes({1, 2, 3, 0, 3, 2, 1, 0})};
    // The core header's palette has 3-byte entries. Rows are bottom-up: 1,2,3 is the bottom row r
    // g b, and 3,2,1 is the top row b g r.
    QTest::newRow("os2 core 8-bit")
        << bitmapFile(os2) << QSize(3, 2) << QList<QRgb>{b, g, r, r, g, b};

    // Pixel bytes are blue, green, red: 255,0,0 is blue and 0,0,255 is red, then two pad bytes.
    BitmapParts os2Rgb{12, 2, 1, 24, 0, {}, bytes({255, 0, 0, 0, 0, 255, 0, 0})};
    QTest::newRow("os2 core 24-bit") << bitmapFile(os2Rgb) << QSize(2, 1) << QList<QRgb>{b, r};

    BitmapParts topDown{
        40, 2, -2, 24, 0, {}, bytes({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0})};
    // A height of -2 stores rows top first: red and green, then blue and white, each row padded
    // from 6 to 8 bytes.
    QTest::newRow("top-down 24-bit")
        << bitmapFile(topDown) << QSize(2, 2) << QList<QRgb>{r, g, b, w};

    BitmapParts pal4{40, 3, 1, 4, 0, palette16, bytes({0x12, 0x30, 0, 0})};
    // The high nibble is the left pixel: 0x12, 0x30 gives indexes 1, 2, 3.
    QTest::newRow("4-bit palette") << bitmapFile(pal4) << QSize(3, 1) << QList<QRgb>{r, g, b};
    // Dropping the file header leaves a packed bitmap, which decodePicture has to accept on its
    // own.
    QTest::newRow("packed bitmap without file header")
        << bitmapFile(pal4).sliced(14) << QSize(3, 1) << QList<QRgb>{r, g, b};

    BitmapParts pal2{40, 4, 1, 2, 0, palette4, bytes({0x1b, 0, 0, 0})};
    // 0x1b is binary 00 01 10 11: indexes 0 to 3 from the top bits down.
    QTest::newRow("2-bit palette") << bitmapFile(pal2) << QSize(4, 1) << QList<QRgb>{k, r, g, b};

    // Index 3 lies past a two-entry palette: black. A palette of 300 entries
    // is read for its first 256.
    BitmapParts shortPalette{40, 2, 1, 8, 0, {r, g}, bytes({1, 3, 0, 0})};
    // Index 1 is green from the two entries; index 3 has no entry and reads black.
    QTest::newRow("index past a short palette is black")
        << bitmapFile(shortPalette) << QSize(2, 1) << QList<QRgb>{g, k};
    QList<QRgb> palette300 = palette4;
    palette300.resize(300, w);
    BitmapParts longPalette{40, 2, 1, 8, 0, palette300, bytes({2, 255, 0, 0})};
    // The pixels sit after all 300 entries (1200 bytes); index 2 is green and index 255 is white.
    QTest::newRow("palette over 256 entries")
        << bitmapFile(longPalette) << QSize(2, 1) << QList<QRgb>{g, w};

    // Bit fields: the masks follow a 40-byte header where the palette would
    // be. Full 5- and 6-bit channels must come out as 0xff, not 0xf8.
    BitmapParts rgb565{
        40, 3, 1, 16, 3, {0xf800, 0x07e0, 0x001f}, bytes({0xff, 0xff, 0, 0xf8, 0x1f, 0, 0, 0})};
    // Compression 3 with masks 0xf800, 0x07e0, 0x001f. Pixels 0xffff, 0xf800 and 0x001f are white,
    // red and blue, so each full channel must scale to 255.
    QTest::newRow("5-6-5 bit fields scale to full range")
        << bitmapFile(rgb565) << QSize(3, 1) << QList<QRgb>{w, r, b};
    BitmapParts rgb555{40, 2, 1, 16, 0, {}, bytes({0xff, 0x7f, 0x00, 0x7c})};
    // Without masks, 16-bit pixels are 5-5-5: 0x7fff is white and 0x7c00, which sets bits 10 to
    // 14, is red.
    QTest::newRow("16-bit default 5-5-5") << bitmapFile(rgb555) << QSize(2, 1) << QList<QRgb>{w, r};

    // Runs that overrun the row are cut at its end; a jump past the image
    // ends it; pixels nobody wrote stay transparent.
    BitmapParts longRun{40, 3, 2, 8, 1, palette4, bytes({5, 1, 0, 0, 2, 2, 0, 1})};
    // 5,1 asks for five reds on a 3-pixel row and is cut to three. 0,0 ends the line, 2,2 fills
    // two greens on top, and the last top pixel stays clear.
    QTest::newRow("rle8 run longer than the row")
        << bitmapFile(longRun) << QSize(3, 2) << QList<QRgb>{g, g, kClear, r, r, r};
    BitmapParts farJump{40, 2, 2, 8, 1, palette4, bytes({1, 3, 0, 2, 200, 200, 2, 1, 0, 1})};
    // One blue at the bottom left, then a delta of 200 right and 200 down leaves the image, so the
    // later 2,1 run is never drawn.
    QTest::newRow("rle8 jump past the image")
        << bitmapFile(farJump) << QSize(2, 2) << QList<QRgb>{kClear, kClear, b, kClear};
    BitmapParts longAbsolute{40, 2, 1, 4, 2, palette16, bytes({0, 4, 0x12, 0x31, 0, 1})};
    // The absolute run of four nibbles 1,2,3,1 is cut to the row's two pixels, r and g.
    QTest::newRow("rle4 absolute run longer than the row")
        << bitmapFile(longAbsolute) << QSize(2, 1) << QList<QRgb>{r, g};
    BitmapParts cutShort{40, 2, 2, 8, 1, palette4, bytes({2, 1})};
    // Only one run is present: the bottom row is red and the top row, never reached, stays clear.
    QTest::newRow("rle8 data ending without end of bitmap")
        << bitmapFile(cutShort) << QSize(2, 2) << QList<QRgb>{kClear, kClear, r, r};
}

void PictureTest::decodesHandBuiltBitmaps() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(QList<QRgb>, expected);

    // Decodes the bytes directly, with no file name to go by; argb below turns kClear into an
    // exact match for transparent black.
    const Picture picture = formats::decodePicture(file);
    QCOMPARE(picture.size(), size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            QCOMPARE(argb(picture.image()).pixel(x, y), expected[y * size.width() + x]);
        }
    }
}

void PictureTest::iconPicksLargestDeepest() {
    const QRgb red = qRgb(200, 0, 0);
    const QRgb green = qRgb(0, 200, 0);
    const QRgb blue = qRgb(0, 0, 200);
    // The deepest of the two largest images is third; the first is smaller
    // and the second shallower, so neither the first nor the last entry wins.
    const QByteArray file =
        iconFile({iconImage(16, 32, red, {}, 255), iconImage(32, 8, green, {}, 255),
                  iconImage(32, 24, blue, {}, 255), iconImage(24, 32, red, {}, 255)},
                 {16, 32, 32, 24});

    // Entries are 16 at 32 bits, 32 at 8, 32 at 24 and 24 at 32. Only the blue 32 x 32 image at 24
    // bits is both largest and deepest of its size.
    const QImage image = formats::decodePicture(file).image();
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.pixel(10, 10), blue);
}

void PictureTest::iconEntryOverByteSizeUsesItsHeader() {
    // A directory entry's size fields are bytes: anything over 255 reads 0.
    // The PNG's own header knows the real size, and so which image is larger.
    const QByteArray png = encoded(testCard(QSize(300, 20)), "PNG");
    // The bitmap entry says 32 and the PNG's entry says 0, so picking by directory bytes alone
    // would choose the 32 x 32 bitmap.
    const QByteArray file = iconFile({iconImage(32, 32, qRgb(1, 2, 3), {}, 255), png}, {32, 0});
    const QImage image = formats::decodePicture(file).image();
    QCOMPARE(image.size(), QSize(300, 20));
    // (2, 2) lies in testCard's red quarter, so the pixels as well as the size come from the PNG.
    QCOMPARE(image.pixel(2, 2), qRgb(230, 40, 40));
}

void PictureTest::iconMaskBecomesTransparency_data() {
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<int>("alpha");  // of every colour pixel, 32 bits only

    QTest::newRow("8-bit") << 8 << 0;
    QTest::newRow("24-bit") << 24 << 0;
    // An alpha of zero in every pixel is treated as no alpha at all: the test expects the unmasked
    // pixels to come out fully opaque.
    QTest::newRow("32-bit with zero alpha") << 32 << 0;
}

void PictureTest::iconMaskBecomesTransparency() {
    QFETCH(int, bitsPerPixel);
    QFETCH(int, alpha);

    const QRgb colour = qRgb(30, 160, 90);
    // Two corners and one interior point; (0, 15) lies in the first mask row stored in the file.
    const QList<QPoint> masked{QPoint(0, 15), QPoint(15, 0), QPoint(9, 4)};
    const QByteArray file = iconFile({iconImage(16, bitsPerPixel, colour, masked, alpha)}, {16});

    const QImage image = argb(formats::decodePicture(file).image());
    QCOMPARE(image.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Masked pixels need only zero alpha; all others must equal the opaque colour exactly.
            if (masked.contains(QPoint(x, y)))
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
            else
                QCOMPARE(image.pixel(x, y), colour);
        }
    }
}

void PictureTest::iconAlphaWinsOverMask() {
    // A 32-bit image with real alpha keeps it; its mask is for old readers.
    const QRgb colour = qRgb(30, 160, 90);
    // Every pixel is opaque and the mask marks (1, 1), which must still show the colour.
    const QByteArray file = iconFile({iconImage(8, 32, colour, {QPoint(1, 1)}, 255)}, {8});
    const QImage image = argb(formats::decodePicture(file).image());
    QCOMPARE(image.pixel(1, 1), colour);
}

void PictureTest::rejectsUnreadableBytes_data() {
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("Dunmarrow tour dates, not a picture\n");
    QTest::newRow("bitmap cut after magic") << QByteArray("BM");
    // Only the header-size byte at offset 14 changes. 0 and 11 are below the 12-byte minimum, and
    // 200 runs past the 70-byte file.
    for (const int headerSize : {0, 11, 200}) {
        QByteArray file = bitmapFile({40, 2, 2, 24, 0, {}, QByteArray(16, 0)});
        file[14] = char(headerSize);
        QTest::addRow("bitmap header size %d", headerSize) << file;
    }
    QTest::newRow("bitmap bad bit count") << bitmapFile({40, 2, 2, 7, 0, {}, QByteArray(16, 0)});
    // A valid icon header that lists no images.
    QTest::newRow("icon with no images") << bytes({0, 0, 1, 0, 0, 0});
    // The directory promises two entries but holds only 4 of the first entry's 16 bytes.
    QTest::newRow("icon directory cut short") << bytes({0, 0, 1, 0, 2, 0, 16, 16, 0, 0});
    QByteArray outside = iconFile({iconImage(16, 24, qRgb(1, 2, 3), {}, 255)}, {16});
    // The 16 x 16 image is 40 + 768 + 64 = 872 bytes. Cutting 200 leaves its directory entry
    // pointing past the end.
    outside.truncate(outside.size() - 200);
    QTest::newRow("icon image past end of file") << outside;
    // These metafile rows are cut right after the headers' opening bytes.
    QTest::newRow("placeable metafile") << bytes({0xd7, 0xcd, 0xc6, 0x9a, 0, 0, 0, 0, 0, 0});
    QTest::newRow("enhanced metafile") << bytes({1, 0, 0, 0, 108, 0, 0, 0, 0, 0, 0, 0});
    // Bare PNG bytes must be refused here; PNG data is only accepted inside an icon or bitmap.
    QTest::newRow("png") << encoded(testCard(QSize(4, 4)), "PNG");
}

void PictureTest::rejectsUnreadableBytes() {
    QFETCH(QByteArray, file);
    try {
        formats::decodePicture(file);
        QFAIL("unreadable bytes decoded");
    } catch (const Failure& failure) {
        // A Failure must carry a reason that can be shown.
        QVERIFY(std::string(failure.what()).size() > 0);
    }
}

void PictureTest::refusesHugeDimensionsBeforeAllocating_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");

    // The rows imply a cap of 16384 per side, since 16385 is refused as too large.
    QTest::newRow("width over the cap") << bitmapFile({40, 16385, 1, 24, 0, {}, {}}) << "too large";
    QTest::newRow("top-down height over the cap")
        << bitmapFile({40, 1, -16385, 24, 0, {}, {}}) << "too large";
    // INT_MIN cannot be negated in an int, so this checks that flipping a top-down height does not
    // wrap it into something acceptable.
    QTest::newRow("most negative height")
        << bitmapFile({40, 1, INT_MIN, 24, 0, {}, {}}) << "too large";
    // Both sides are allowed alone, but 16384 x 16384 x 4 bytes is 1 GiB, and the expected reason
    // is memory.
    QTest::newRow("both at the cap, over the memory budget")
        << bitmapFile({40, 16384, 16384, 32, 0, {}, {}}) << "memory";
    // No pixel data follows in any row, so each refusal has to come from the header.
    QTest::newRow("negative width") << bitmapFile({40, -5, 5, 24, 0, {}, {}}) << "no pixels";
    QTest::newRow("zero height") << bitmapFile({40, 5, 0, 24, 0, {}, {}}) << "no pixels";
    QTest::newRow("os2 core 65535 square")
        << bitmapFile({12, 65535, 65535, 24, 0, {}, {}}) << "too large";
    // Width and height at offset 4 of the image header become 0xffff (65535) and 0x1fffe, which is
    // 131070, the doubled height of 65535 rows.
    QByteArray bomb = iconImage(1, 24, 0, {}, 255);
    bomb.replace(4, 8, QByteArray("\xff\xff\x00\x00\xfe\xff\x01\x00", 8));
    QTest::newRow("icon image 65535 square") << iconFile({bomb}, {16}) << "too large";
}

void PictureTest::refusesHugeDimensionsBeforeAllocating() {
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);

    QElapsedTimer timer;
    timer.start();
    try {
        formats::decodePicture(file);
        QFAIL("a huge picture was accepted");
    } catch (const Failure& failure) {
        // Each reason is matched as a substring, so the wording around "too large", "memory" or
        // "no pixels" may change.
        QVERIFY2(QString::fromStdString(failure.what()).contains(reason), failure.what());
    }
    // Refused from the header alone: no time spent allocating or filling.
    QVERIFY(timer.elapsed() < 1000);
}

void PictureTest::drawScalesToTarget() {
    // Two columns red, two blue; drawn at 40 x 20 each source pixel covers 10 x 10, with red over
    // x 10 to 29 and blue over x 30 to 49.
    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 2; ++y) {
        source.setPixel(2, y, qRgb(0, 0, 255));
        source.setPixel(3, y, qRgb(0, 0, 255));
    }
    const Picture picture(source);

    QImage canvas(60, 30, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.draw(painter, QRect(10, 5, 40, 20));
    // An empty Picture drawn over the whole canvas must leave it unchanged; the white checks below
    // also prove this.
    Picture().draw(painter, QRect(0, 0, 60, 30));
    painter.end();

    QCOMPARE(canvas.pixel(12, 15), qRgb(255, 0, 0));
    QCOMPARE(canvas.pixel(47, 15), qRgb(0, 0, 255));
    // (5, 15) and (55, 15) lie left and right of the target, and (30, 2) lies above it.
    QCOMPARE(canvas.pixel(5, 15), qRgb(255, 255, 255));
    QCOMPARE(canvas.pixel(55, 15), qRgb(255, 255, 255));
    QCOMPARE(canvas.pixel(30, 2), qRgb(255, 255, 255));
    // Smooth scaling blends across the colour boundary.
    const QRgb middle = canvas.pixel(30, 15);
    QVERIFY(qRed(middle) > 0 && qBlue(middle) > 0);
}

void PictureTest::corpusVariantsMatchReference_data() {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("reference");
    // Largest difference of one colour channel allowed at any pixel, and
    // on average (for lossy and few-bit encodings).
    QTest::addColumn<int>("maxDifference");
    QTest::addColumn<double>("meanDifference");
    // Whether the variant must show some transparent pixels (skipped
    // run-length pixels, an alpha channel); otherwise it must be opaque.
    QTest::addColumn<bool>("transparent");

    // Reference files every variant is compared against; each should decode to the same picture.
    const QString pal8 = "g/pal8.bmp";
    const QString pal4 = "g/pal4.bmp";
    const QString rgb24 = "g/rgb24.bmp";
    // Rows made by `same` need an exact match and a fully opaque result.
    const auto same = [](const char* name, const QString& variant, const QString& reference) {
        QTest::newRow(name) << variant << reference << 0 << 0.0 << false;
    };
    same("rle8", "g/pal8rle.bmp", pal8);
    same("rle4", "g/pal4rle.bmp", pal4);
    same("top-down", "g/pal8topdown.bmp", pal8);
    same("os2 core", "g/pal8os2.bmp", pal8);
    same("os2 v2 64-byte header", "q/pal8os2v2.bmp", pal8);
    same("os2 v2 16-byte header", "q/pal8os2v2-16.bmp", pal8);
    same("os2 core short palette", "q/pal8os2sp.bmp", pal8);
    same("palette over 256 entries", "q/pal8oversizepal.bmp", pal8);
    same("v4 header", "g/pal8v4.bmp", pal8);
    same("v5 header", "g/pal8v5.bmp", pal8);
    same("24-bit", "g/rgb24.bmp", "g/rgb24pal.bmp");
    same("32-bit bitfields", "g/rgb32bf.bmp", rgb24);
    same("52-byte header masks", "q/rgb32h52.bmp", rgb24);
    same("embedded png", "q/rgb24png.bmp", rgb24);
    same("fake alpha ignored", "q/rgb32fakealpha.bmp", rgb24);
    // Five bits per channel lose the low three bits, so up to 5 per channel is allowed and 2.5 on
    // average.
    QTest::newRow("5-bit channels scaled") << "g/rgb16.bmp" << rgb24 << 5 << 2.5 << false;
    QTest::newRow("5-6-5 channels scaled") << "g/rgb16-565.bmp" << rgb24 << 5 << 2.5 << false;
    QTest::newRow("11-11-10 bitfields") << "q/rgb32-111110.bmp" << rgb24 << 1 << 0.5 << false;
    // Dithered to few bits per channel: right only on average.
    QTest::newRow("2-3-1 bitfields") << "q/rgb16-231.bmp" << rgb24 << 255 << 40.0 << false;
    QTest::newRow("embedded jpeg") << "q/rgb24jpeg.bmp" << rgb24 << 255 << 5.0 << false;
    QTest::newRow("4-4-4-4 with alpha") << "q/rgba16-4444.bmp" << rgb24 << 9 << 4.5 << true;
    QTest::newRow("alpha bitfields") << "q/rgba32abf.bmp" << rgb24 << 0 << 0.0 << true;
    QTest::newRow("56-byte header alpha") << "q/rgba32h56.bmp" << rgb24 << 0 << 0.0 << true;
    QTest::newRow("rle8 with skipped pixels") << "q/pal8rletrns.bmp" << pal8 << 0 << 0.0 << true;
    QTest::newRow("rle4 with skipped pixels") << "q/pal4rletrns.bmp" << pal4 << 0 << 0.0 << true;
}

void PictureTest::corpusVariantsMatchReference() {
    REQUIRE_CORPUS(corpus);
    QFETCH(QString, variant);
    QFETCH(QString, reference);
    QFETCH(int, maxDifference);
    QFETCH(double, meanDifference);
    QFETCH(bool, transparent);

    const QDir suite(corpus + "/bmp/pillow-bmpsuite");
    const auto expected = tryLoad(suite.filePath(reference));
    const auto actual = tryLoad(suite.filePath(variant));
    QVERIFY(expected);
    QVERIFY(actual);
    QCOMPARE(actual->size(), expected->size());
    // Both images are converted so that alpha can be read from each pixel.
    const QImage want = argb(*expected);
    const QImage got = argb(*actual);
    int worst = 0;
    qint64 total = 0;
    qint64 compared = 0;
    int clear = 0;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            const QRgb g = got.pixel(x, y);
            // Any pixel below full alpha counts as see-through, and the final check requires some
            // exactly when `transparent` is set.
            if (qAlpha(g) < 255)
                ++clear;
            // Where a variant is see-through, its colours are its own.
            if (qAlpha(g) < 255)
                continue;
            const QRgb w = want.pixel(x, y);
            // Differences are summed per channel, so `compared` is three per opaque pixel and the
            // mean is per channel.
            for (const int d : {qAbs(qRed(g) - qRed(w)), qAbs(qGreen(g) - qGreen(w)),
                                qAbs(qBlue(g) - qBlue(w))}) {
                worst = qMax(worst, d);
                total += d;
                ++compared;
            }
        }
    }
    QVERIFY2(worst <= maxDifference, qPrintable(QString("worst difference %1").arg(worst)));
    // A variant with no opaque pixels would leave nothing compared, and the mean would divide by
    // zero.
    QVERIFY(compared > 0);
    // The epsilon lets a bound of 0.0 pass when every difference is zero.
    QVERIFY2(double(total) / compared <= meanDifference + 1e-9,
             qPrintable(QString("mean difference %1").arg(double(total) / compared)));
    // An opaque variant with even one pixel below full alpha fails here.
    QCOMPARE(clear > 0, transparent);
}

void PictureTest::corpusIconsPickLargest_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");

    // Each file must be chosen by size as the expected size shows, whatever the order of its
    // directory.
    QTest::newRow("three sizes, largest last") << "ico/pillow/python.ico" << QSize(48, 48);
    QTest::newRow("png entries, 256 stored as 0")
        << "ico/serenity/multiple-sizes-with-same-bpp.ico" << QSize(256, 256);
    QTest::newRow("png and bitmap entries") << "ico/pillow/pillow.ico" << QSize(256, 256);
    QTest::newRow("single 256 bitmap entry") << "ico/pillow/hopper_256x256.ico" << QSize(256, 256);
    QTest::newRow("cursor") << "ico/pillow/deerstalker.cur" << QSize(32, 32);
    // The directory says 16 x 32; the image's own header says 16 x 16.
    QTest::newRow("directory disagrees with image")
        << "ico/pillow/hopper_unexpected.ico" << QSize(16, 16);
    // The directory's byte count covers only part of the image.
    QTest::newRow("cursor with short byte count") << "ico/pillow/mask_1.cur" << QSize(1, 4);
}

void PictureTest::corpusIconsPickLargest() {
    REQUIRE_CORPUS(corpus);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    // Only the size is checked, to confirm which entry was chosen.
    QCOMPARE(platform::LoadPicture(QDir(corpus).filePath(file)).size(), size);
}

void PictureTest::corpusFilesDecodeOrFailCleanly() {
    REQUIRE_CORPUS(corpus);

    int good = 0;
    int other = 0;
    QStringList problems;
    for (const char* folder : {"bmp", "ico"}) {
        // Both trees are walked recursively; the notes files beside the samples are skipped.
        QDirIterator it(QDir(corpus).filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(".txt") || path.endsWith(".md"))
                continue;
            // Bad and questionable files may be refused, but only by a
            // Failure; anything else (a crash, another exception) ends the run.
            const auto image = tryLoad(path);
            // Files in the suite's g folder must decode, at the size their own header declares.
            if (path.contains("/pillow-bmpsuite/g/")) {
                ++good;
                if (!image)
                    problems << "good file refused: " + path;
                else if (image->size() != declaredBitmapSize(path))
                    problems << "good file has the wrong size: " + path;
            } else {
                ++other;
                // Other files may be refused, but one that is accepted must not come back as a
                // null image.
                if (image && image->isNull())
                    problems << "null image without a failure: " + path;
            }
        }
    }
    // An exact count makes a moved, missing or added good file fail the test instead of shrinking
    // its coverage unseen.
    QCOMPARE(good, 23);
    QVERIFY(other > 40);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void PictureTest::corpusBadFilesAreRefused_data() {
    QTest::addColumn<QString>("file");

    // Files no reader should show: sizes nobody can allocate, a run-length
    // bitmap stored top-down (which the format does not allow), pixel data
    // cut short and a cursor file with no images.
    for (const char* name :
         {"bmp/pillow-bmpsuite/b/rletopdown.bmp", "bmp/pillow-bmpsuite/b/reallybig.bmp",
          "bmp/pillow-bmpsuite/b/badbitcount.bmp", "bmp/pillow-bmpsuite/b/badwidth.bmp",
          "bmp/pillow-bmpsuite/b/shortfile.bmp", "bmp/pillow-misc/l2rgb_read.bmp",
          "ico/pillow/decompression_bomb.ico", "ico/pillow/no_cursors.cur"})
        QTest::newRow(name) << QString(name);
}

void PictureTest::corpusBadFilesAreRefused() {
    REQUIRE_CORPUS(corpus);
    QFETCH(QString, file);
    // Each must end in a Failure; any other outcome, including a normal return, fails.
    QVERIFY_THROWS_EXCEPTION(Failure, platform::LoadPicture(QDir(corpus).filePath(file)));
}

void PictureTest::corpusMetafilesDraw() {
    REQUIRE_CORPUS(corpus);

    // Files that hold no ordinary drawing records: one only selects stock
    // objects, two hold nothing but EMF+ comments, which we do not play.
    const QStringList nothingToDraw{"test-030.emf", "test-038.emf", "test_libuemf_p_ref.emf"};
    int files = 0;
    QStringList problems;
    for (const char* folder : {"wmf", "emf"}) {
        QDirIterator it(QDir(corpus).filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(".md"))
                continue;
            const bool corrupted = path.contains("/emf-corrupted/");
            const auto image = tryLoad(path);
            ++files;
            // A file in the corrupted folder is counted but may load or fail; only getting through
            // tryLoad matters.
            if (corrupted)
                continue;  // reaching here without a crash is all they must do
            if (!image) {
                problems << "refused: " + path;
                continue;
            }
            const bool drawn = !drawnBounds(*image).isEmpty();
            // A listed file must draw nothing and every other file must draw something, so either
            // mismatch is reported.
            if (drawn == nothingToDraw.contains(QFileInfo(path).fileName()))
                problems << (drawn ? "drew something: " : "drew nothing: ") + path;
        }
    }
    QVERIFY(files > 200);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    // Sizes: placeable bounds at their units per inch; the enhanced frame
    // in hundredths of a millimetre; both at 96 pixels per inch.
    QCOMPARE(platform::LoadPicture(corpus + "/wmf/pillow/drawing.wmf").size(), QSize(110, 110));
    QCOMPARE(platform::LoadPicture(corpus + "/emf/pillow/drawing.emf").size(), QSize(110, 110));
}

void PictureTest::metafilesDrawWhereExpected_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("filled");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QPoint>("empty");

    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);

    // Bounds of 1440 x 720 at 1440 units per inch are 1 x 0.5 inch, so 96 x 48 pixels; the
    // rectangle ends at 720, halfway across.
    QTest::newRow("wmf placeable bounds and units per inch")
        << WmfWriter().redFill().rectangle(0, 0, 720, 720).file(QRect(0, 0, 1440, 720))
        << QSize(96, 48) << QPoint(24, 24) << red << QPoint(72, 24);
    // Words are stored reversed, so {100, 200} reads as 200 across and 100 down, the expected
    // size. The rectangle from x 200 to 300 lands on picture x 100 to 200 only if the other record
    // moves the origin to (100, 100).
    QTest::newRow("wmf window records give a bare file its frame")
        << WmfWriter()
               .record(0x020B, {100, 100})
               .record(0x020C, {100, 200})
               .redFill()
               .rectangle(200, 100, 300, 200)
               .file()
        << QSize(200, 100) << QPoint(150, 50) << red << QPoint(50, 50);
    // Without a window the picture is sized to the drawing: 10 to 60 by 10 to 40 gives 50 x 30.
    QTest::newRow("wmf without window is sized by its drawing")
        << WmfWriter().redFill().rectangle(10, 10, 60, 40).file() << QSize(50, 30) << QPoint(25, 15)
        << red << QPoint(-1, -1);
    // Pen in slot 0, red in 1, blue in 2; red is selected and the state saved. Blue is then
    // selected, and the restore by -1 (0xffff) must bring red back. At 96 units per inch units are
    // pixels.
    QTest::newRow("wmf RestoreDC brings back the brush")
        << WmfWriter()
               .pen(5, 0, 0)
               .select(0)
               .brush(red)
               .brush(blue)
               .select(1)
               .record(0x001E, {})
               .select(2)
               .record(0x0127, {0xffff})
               .rectangle(0, 0, 50, 100)
               .file(QRect(0, 0, 100, 100), 96)
        << QSize(100, 100) << QPoint(25, 50) << red << QPoint(75, 50);
    // Deleting slot 1 frees it, so the blue brush created next must reuse slot 1, and select(1)
    // picks blue, not the deleted red.
    QTest::newRow("wmf deleted slot is reused")
        << WmfWriter()
               .pen(5, 0, 0)
               .select(0)
               .brush(red)
               .record(0x01F0, {1})
               .brush(blue)
               .select(1)
               .rectangle(0, 0, 50, 100)
               .file(QRect(0, 0, 100, 100), 96)
        << QSize(100, 100) << QPoint(25, 50) << blue << QPoint(75, 50);
    // Two nested squares drawn the same way round: the inner one is a hole
    // under the alternate rule and filled under the winding rule.
    const auto nested = [&](int mode) {
        QByteArray points;
        for (const int v : {0, 0, 100, 0, 100, 100, 0, 100, 25, 25, 75, 25, 75, 75, 25, 75})
            appendU16(points, quint16(v));
        return WmfWriter()
            .redFill()
            .record(0x0106, {mode})
            .record(0x0538, {2, 4, 4}, points)
            .file(QRect(0, 0, 100, 100), 96);
    };
    // Eight points as two 4-point polygons (the words 2, 4, 4): the outer 100 square and the inner
    // square from 25 to 75.
    QTest::newRow("wmf alternate fill leaves a hole")
        << nested(1) << QSize(100, 100) << QPoint(10, 50) << red << QPoint(50, 50);
    QTest::newRow("wmf winding fill covers it")
        << nested(2) << QSize(100, 100) << QPoint(50, 50) << red << QPoint(-1, -1);
    // A pie from the right-hand radial counter-clockwise to the top one is
    // the upper right quarter.
    QTest::newRow("wmf pie quarter") << WmfWriter()
                                            .redFill()
                                            .record(0x081A, {0, 50, 50, 100, 100, 100, 0, 0})
                                            .file(QRect(0, 0, 100, 100), 96)
                                     << QSize(100, 100) << QPoint(65, 35) << red << QPoint(35, 65);
    // A two-pixel row, blue then red, stretched over 100 x 100: the right half, including (75,
    // 50), is red.
    QTest::newRow("wmf StretchDIB stretches its bitmap")
        << WmfWriter()
               .record(0x0F43, {0x0020, 0x00CC, 0, 1, 2, 0, 0, 100, 100, 0, 0}, dibRow({blue, red}))
               .file(QRect(0, 0, 100, 100), 96)
        << QSize(100, 100) << QPoint(75, 50) << red << QPoint(-1, -1);

    // The frame makes device pixels picture pixels, so a 48-wide rectangle covers the left half of
    // 96 x 48.
    QTest::newRow("emf device units") << EmfWriter().redFill().rectangle(0, 0, 48, 48).file()
                                      << QSize(96, 48) << QPoint(24, 24) << red << QPoint(72, 24);
    // Tenths of a millimetre, counted upwards: 127 of them are 48 pixels.
    QTest::newRow("emf lometric runs upwards")
        << EmfWriter().record(17, {2}).redFill().rectangle(0, 0, 127, -127).file() << QSize(96, 48)
        << QPoint(24, 24) << red << QPoint(72, 24);
    // A 100 x 100 window on a 96 x 48 viewport scales x by 0.96 and y by 0.48, so x 50 to 100
    // becomes 48 to 96, the right half.
    QTest::newRow("emf anisotropic window to viewport")
        << EmfWriter()
               .record(17, {8})
               .record(9, {100, 100})
               .record(11, {96, 48})
               .redFill()
               .rectangle(50, 0, 100, 100)
               .file()
        << QSize(96, 48) << QPoint(72, 24) << red << QPoint(24, 24);
    // Floats go out as their raw bits, since record values are written as 32-bit integers.
    const auto floats = [](std::initializer_list<float> values) {
        QList<qint32> out;
        for (const float f : values)
            out.append(std::bit_cast<qint32>(f));
        return out;
    };
    // An identity matrix with a horizontal offset of 48 moves the 0 to 48 square to 48 to 96.
    QTest::newRow("emf world transform moves the drawing")
        << EmfWriter()
               .record(35, floats({1, 0, 0, 1, 48, 0}))
               .redFill()
               .rectangle(0, 0, 48, 48)
               .file()
        << QSize(96, 48) << QPoint(72, 24) << red << QPoint(24, 24);
    // The path is the triangle (0, 0), (48, 0), (0, 48): (8, 8) lies inside and (40, 40), where x
    // + y = 80 > 48, lies outside.
    QTest::newRow("emf path filled") << EmfWriter()
                                            .redFill()
                                            .record(59, {})
                                            .record(27, {0, 0})
                                            .record(54, {48, 0})
                                            .record(54, {0, 48})
                                            .record(61, {})
                                            .record(60, {})
                                            .record(62, {0, 0, -1, -1})
                                            .file()
                                     << QSize(96, 48) << QPoint(8, 8) << red << QPoint(40, 40);
    // StretchDIBits: bounds, destination, source, where the bitmap's header
    // and bits lie in the record, colour use, raster operation, size.
    const QByteArray dib = dibRow({red});
    // The 18 values take 72 bytes, so with the 8-byte record header the bitmap header starts at
    // 80. Its 40 bytes end at 120, where the 4 pixel bytes begin. The 1 x 1 red source fills a 48
    // x 48 destination at x = 48.
    QTest::newRow("emf StretchDIBits")
        << EmfWriter()
               .record(81, {0, 0, -1, -1, 48, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020, 48, 48},
                       dib)
               .file()
        << QSize(96, 48) << QPoint(72, 24) << red << QPoint(24, 24);
}

void PictureTest::metafilesDrawWhereExpected() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(QPoint, filled);
    QFETCH(QRgb, colour);
    QFETCH(QPoint, empty);

    const QImage image = argb(formats::decodePicture(file).image());
    // Sizes may be off by two pixels, since unit conversions round.
    QVERIFY2(qAbs(image.width() - size.width()) <= 2 && qAbs(image.height() - size.height()) <= 2,
             qPrintable(QString("%1 x %2").arg(image.width()).arg(image.height())));
    QCOMPARE(image.pixel(filled), colour);
    // (-1, -1) marks rows without an empty point to check.
    if (empty != QPoint(-1, -1))
        QCOMPARE(qAlpha(image.pixel(empty)), 0);
}

void PictureTest::metafilesRenderAtTheSizeAskedFor_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("renderSize");
    QTest::addColumn<QSize>("size");

    // Both draw red over their left half and nothing over the right.
    const QByteArray wmf =
        WmfWriter().redFill().rectangle(0, 0, 720, 720).file(QRect(0, 0, 1440, 720));
    const QByteArray emf = EmfWriter().redFill().rectangle(0, 0, 48, 48).file();
    // An empty render size means the picture's own size, here 96 x 48 from the placeable bounds.
    QTest::newRow("wmf at its own size") << wmf << QSize() << QSize(96, 48);
    QTest::newRow("wmf larger") << wmf << QSize(300, 150) << QSize(300, 150);
    QTest::newRow("wmf smaller, other proportions") << wmf << QSize(40, 60) << QSize(40, 60);
    // A side of zero is treated like no render size at all.
    QTest::newRow("wmf with a side of zero: own size") << wmf << QSize(0, 60) << QSize(96, 48);
    // 8192 x 4096 is scaled down by 4 to 2048 x 1024, keeping the proportions rather than capping
    // each side alone.
    QTest::newRow("wmf beyond the cap") << wmf << QSize(8192, 4096) << QSize(2048, 1024);
    QTest::newRow("emf larger") << emf << QSize(400, 200) << QSize(400, 200);
    QTest::newRow("emf smaller") << emf << QSize(20, 10) << QSize(20, 10);
}

void PictureTest::metafilesRenderAtTheSizeAskedFor() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, renderSize);
    QFETCH(QSize, size);

    const QImage image = argb(formats::decodePicture(file, renderSize).image());
    QCOMPARE(image.size(), size);
    // The drawing is scaled with the picture: the left half red, the right
    // half empty, at any size.
    const int w = size.width();
    const int h = size.height();
    // Probes sit near the centre of each half and 2 pixels either side of the midline; at 40 x 60
    // they are (10, 30), (18, 58), (22, 1) and (30, 30).
    QCOMPARE(image.pixel(w / 4, h / 2), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(w / 2 - 2, h - 2), qRgb(255, 0, 0));
    QCOMPARE(qAlpha(image.pixel(w / 2 + 2, 1)), 0);
    QCOMPARE(qAlpha(image.pixel(w * 3 / 4, h / 2)), 0);
}

void PictureTest::bitmapsIgnoreTheRenderSize() {
    const QByteArray bitmap = encoded(testCard(QSize(24, 16)), "BMP");
    const QByteArray icon = encoded(testCard(QSize(24, 16)), "ICO");
    // A render size is for metafiles only; bitmaps and icons keep their stored size.
    QCOMPARE(formats::decodePicture(bitmap, QSize(300, 200)).size(), QSize(24, 16));
    QCOMPARE(formats::decodePicture(icon, QSize(300, 200)).size(), QSize(24, 16));
}

void PictureTest::metafileTextFollowsAlignment_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("escapement");
    QTest::addColumn<QRect>("within");  // where every drawn pixel must lie
    QTest::addColumn<bool>("upright");  // wider than tall

    // The text starts at (200, 100) of a 400 x 200 picture.
    QTest::newRow("left top") << 0 << 0 << QRect(QPoint(198, 98), QPoint(399, 199)) << true;
    // Each rect is inclusive and allows two pixels around the anchor.
    QTest::newRow("right bottom") << (2 | 8) << 0 << QRect(QPoint(0, 0), QPoint(202, 102)) << true;
    QTest::newRow("centre baseline")
        << (6 | 24) << 0 << QRect(QPoint(100, 50), QPoint(300, 115)) << true;
    // An escapement of 900 is in tenths of a degree: 90 degrees, so the text runs upward from the
    // anchor.
    QTest::newRow("rising at 90 degrees")
        << 24 << 900 << QRect(QPoint(140, 0), QPoint(215, 102)) << false;
}

void PictureTest::metafileTextFollowsAlignment() {
    QFETCH(int, align);
    QFETCH(int, escapement);
    QFETCH(QRect, within);
    QFETCH(bool, upright);

    // The face name field is 32 bytes, zero-padded.
    QByteArray face("Liberation Sans");
    face.resize(32, '\0');
    const QByteArray text("HHHH");
    // The extent {200, 400} reads reversed as 400 x 200. The font height of -40 wraps to 65496 as
    // a word. The text record's tail holds "HHHH", then 0x64 (100) and 0xc8 (200), which read as y
    // = 100, x = 200.
    const QByteArray file =
        WmfWriter()
            .record(0x020C, {200, 400})
            .record(0x02FB, {quint16(-40), 0, escapement, escapement, 400, 0, 0, 0, 0}, face)
            .select(0)
            .record(0x0102, {1})
            .record(0x012E, {align})
            .record(0x0521, {int(text.size())}, text + QByteArray("\x64\x00\xc8\x00", 4))
            .file();
    const QImage image = formats::decodePicture(file).image();
    QCOMPARE(image.size(), QSize(400, 200));
    const QRect drawn = drawnBounds(image);
    QVERIFY2(drawn.width() > 20, "no text was drawn");
    QVERIFY2(within.contains(drawn), qPrintable(QString("text at %1,%2 %3x%4")
                                                    .arg(drawn.x())
                                                    .arg(drawn.y())
                                                    .arg(drawn.width())
                                                    .arg(drawn.height())));
    // Four H glyphs are wider than tall unless rotated, so the aspect shows whether the escapement
    // was applied.
    QCOMPARE(drawn.width() > drawn.height(), upright);
}

void PictureTest::hostileMetafilesEndCleanly_data() {
    QTest::addColumn<QByteArray>("file");

    const QRect frame(0, 0, 2000, 2000);
    QByteArray cutRecord = WmfWriter().redFill().rectangle(0, 0, 9, 9).file(frame);
    cutRecord[22 + 18 + 10 * 2] = char(0xff);  // first pen record claims 255 words
    QTest::newRow("wmf record longer than the file") << cutRecord;
    // The record holds four point words but claims 32767 points.
    QTest::newRow("wmf polygon claiming 32767 points")
        << WmfWriter().redFill().record(0x0324, {32767, 1, 2, 3, 4}).file(frame);
    // Three words claim 65535 polygons with 65535 points in the first.
    QTest::newRow("wmf polypolygon claiming 65535 polygons")
        << WmfWriter().redFill().record(0x0538, {65535, 65535, 65535}).file(frame);
    WmfWriter deep;
    for (int i = 0; i < 5000; ++i)
        deep.record(0x001E, {});
    // 5000 saves, a restore by 5000, then a restore by 0x8000 (-32768 as a signed word), a select
    // of slot 65535 and a delete of slot 65535.
    deep.record(0x0127, {5000}).record(0x0127, {0x8000}).select(65535).record(0x01F0, {65535});
    QTest::newRow("wmf saved states and objects out of range") << deep.file(frame);
    QTest::newRow("wmf extents scaled by a million") << WmfWriter()
                                                            .record(0x020C, {1, 1})
                                                            .record(0x0410, {1, 32767, 1, 32767})
                                                            .redFill()
                                                            .rectangle(-32768, -32768, 32767, 32767)
                                                            .file(frame);
    QByteArray bigDib = dibRow({qRgb(1, 2, 3)});
    // Width and height at offset 4 of the packed bitmap become 0x00004000 each, 16384, over a
    // single pixel's data.
    bigDib.replace(4, 8, QByteArray("\x00\x40\x00\x00\x00\x40\x00\x00", 8));
    QTest::newRow("wmf bitmap claiming 16384 square")
        << WmfWriter().record(0x0F43, {0x20, 0xCC, 0, 1, 1, 0, 0, 9, 9, 0, 0}, bigDib).file(frame);
    WmfWriter busy;
    busy.redFill();
    // Each ellipse covers the whole 2000-unit frame, which at 96 units per inch is 2000 pixels
    // across.
    for (int i = 0; i < 30000; ++i)
        busy.record(0x0418, {2000, 2000, 0, 0});
    QTest::newRow("wmf thirty thousand full-size ellipses") << busy.file(frame, 96);
    QByteArray hugeFont("Liberation Sans");
    hugeFont.resize(32, '\0');
    // 0x8000 read as a signed height is -32768.
    QTest::newRow("wmf font 32768 units high")
        << WmfWriter()
               .record(0x02FB, {0x8000, 0, 0, 0, 400, 0, 0, 0, 0}, hugeFont)
               .select(0)
               .record(0x0521, {2}, QByteArray("Hi\x00\x00\x00\x00", 6))
               .file(frame, 96);

    // -1 as a count is 0xffffffff points in a record that holds none.
    QTest::newRow("emf points beyond the record")
        << EmfWriter().redFill().record(86, {0, 0, 0, 0, -1}).file();
    QTest::newRow("emf polypolygon counts beyond the record")
        << EmfWriter().redFill().record(91, {0, 0, 0, 0, -1, -1, -1}).file();
    QTest::newRow("emf not-a-number transform")
        << EmfWriter()
               .record(35, {0x7fc00000, 0, 0, 0x7f800000, 0, 0})
               .redFill()
               .rectangle(0, 0, 9, 9)
               .file();
    QTest::newRow("emf world transform of 1e30")
        << EmfWriter()
               .record(35, {0x7149f2ca, 0, 0, 0x7149f2ca, 0, 0})
               .redFill()
               .rectangle(0, 0, 9, 9)
               .file();
    QTest::newRow("emf text with a huge character count")
        << EmfWriter().record(84, {0, 0, 0, 0, 1, 0, 0, 5, 5, -1, 76, 0, 0, 0, 0, 0, 0}).file();
    // -1 is read as 4294967295 rectangles in a record of a few dozen bytes.
    QTest::newRow("emf region of four billion rectangles")
        << EmfWriter().record(75, {48, 5, 32, 1, -1, 0, 0, 0, 0, 0}).file();
    // The bitmap header offset 0x7fffffff lies far past the record.
    QTest::newRow("emf bitmap offsets past the record")
        << EmfWriter()
               .record(81,
                       {0, 0, -1, -1, 0, 0, 0, 0, 1, 1, 0x7fffffff, 40, -1, 4, 0, 0xCC0020, 9, 9})
               .file();
    EmfWriter objects;
    // A select of -1, a delete of -1 and a brush created in slot 70000, followed by 3000 saves and
    // restores by -100000 and 2000000000.
    objects.record(37, {-1}).record(40, {-1}).record(39, {70000, 0, 0, 0});
    for (int i = 0; i < 3000; ++i)
        objects.record(33, {});
    objects.record(34, {-100000}).record(34, {2000000000});
    QTest::newRow("emf objects and states out of range") << objects.file();
}

void PictureTest::hostileMetafilesEndCleanly() {
    QFETCH(QByteArray, file);

    QElapsedTimer timer;
    timer.start();
    try {
        const Picture picture = formats::decodePicture(file);
        // Any picture that does decode must be non-empty and no larger than 2048 on either side.
        QVERIFY(!picture.isEmpty());
        QVERIFY(picture.size().width() <= 2048 && picture.size().height() <= 2048);
    } catch (const Failure& failure) {
        QVERIFY(std::string(failure.what()).size() > 0);
    }
    // Bounded work: a second or two even with the sanitizers' slowness.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString("%1 ms").arg(timer.elapsed())));
}

void PictureTest::fuzzerFindingsEndCleanly() {
    // Inputs that once crashed or hung a decoder under the fuzzers, kept so
    // that the fixes stay fixed. Each must end in a picture or a failure
    // with a reason, quickly. (The metafiles among them have valid headers:
    // their trouble was shapes millions of pixels outside the picture, which
    // kept the rasteriser busy for seconds; now they draw what is visible.)
    const QString data = qEnvironmentVariable("TOLVANE_TEST_DATA");
    QVERIFY(!data.isEmpty());
    int count = 0;
    for (const char* folder : {"bmp", "ico", "wmf", "emf"}) {
        // Each folder is read without subfolders, and every file is timed on its own.
        QDirIterator it(QDir(data).filePath(folder), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            ++count;
            QElapsedTimer timer;
            timer.start();
            try {
                // Each must end in a non-empty picture or a Failure with a reason, within 3
                // seconds.
                QVERIFY(!platform::LoadPicture(path).isEmpty());
            } catch (const Failure& failure) {
                QVERIFY(std::string(failure.what()).size() > 0);
            }
            QVERIFY2(timer.elapsed() < 3000, qPrintable(path));
        }
    }
    // An empty data folder would otherwise pass without testing anything.
    QVERIFY(count > 0);
}

// QTEST_MAIN provides main(). The moc include is needed because the Q_OBJECT class is declared in
// this source file, not a header.
QTEST_MAIN(PictureTest)
#include "tst_picture.moc"
