// Bitmap files and packed bitmaps: every header, depth and compression,
// hostile headers, and the public sample files.

#include "PictureFiles.h"
#include "formats/picture/Picture.h"

#include <QDirIterator>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <climits>

using formats::FailureKind;
using namespace fixtures;

namespace {

// Width and height a bitmap file's header declares (OS/2 core or later).
QSize declaredBitmapSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QSize();
    const QByteArray head = file.read(26);
    if (head.size() < 26)
        return QSize();
    const uchar* p = reinterpret_cast<const uchar*>(head.constData());
    if (qFromLittleEndian<quint32>(p + 14) == 12)
        return QSize(qFromLittleEndian<quint16>(p + 18), qFromLittleEndian<quint16>(p + 20));
    return QSize(qFromLittleEndian<qint32>(p + 18), qAbs(qFromLittleEndian<qint32>(p + 22)));
}

}  // namespace

class BitmapTest : public QObject {
    Q_OBJECT

private slots:
    void decodesHandBuiltBitmaps_data();
    void decodesHandBuiltBitmaps();
    void scalesEvery16BitValueInPicturesLargeAndSmall();
    void rejectsUnreadableBitmaps_data();
    void rejectsUnreadableBitmaps();
    void refusesHugeDimensionsBeforeAllocating_data();
    void refusesHugeDimensionsBeforeAllocating();
    void judgesSizesBeforeAllocating_data();
    void judgesSizesBeforeAllocating();
    void corpusVariantsMatchReference_data();
    void corpusVariantsMatchReference();
    void corpusFilesDecodeOrFailCleanly();
    void corpusBadFilesAreRefused_data();
    void corpusBadFilesAreRefused();
};

void BitmapTest::decodesHandBuiltBitmaps_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRgb>>("expected");  // rows from the top

    const QRgb k = qRgb(0, 0, 0);
    const QRgb r = qRgb(255, 0, 0);
    const QRgb g = qRgb(0, 255, 0);
    const QRgb b = qRgb(0, 0, 255);
    const QRgb w = qRgb(255, 255, 255);
    const QList<QRgb> palette4{k, r, g, b};
    QList<QRgb> palette16 = palette4;
    palette16.resize(16, k);
    QList<QRgb> palette256 = palette4;
    palette256.resize(256, w);

    // Bottom row: an encoded run of three, then an absolute run of three
    // (padded to a word). Top row: a run, a delta skipping two pixels, a run.
    BitmapParts rle8{40, 6, 2, 8, kBitmapRle8, palette4, bytes({3, 1, 0, 3, 2, 3, 2, 0, 0, 0,
                                                                2, 3, 0, 2, 2, 0, 2, 1, 0, 1})};
    QTest::newRow("rle8 runs, absolute, delta")
        << bitmapFile(rle8) << QSize(6, 2)
        << QList<QRgb>{b, b, kClear, kClear, r, r, r, r, r, g, b, g};

    // Bottom row: five pixels alternating two nibbles. Top row: an absolute
    // run of five nibbles, three bytes padded to four.
    BitmapParts rle4{40,
                     5,
                     2,
                     4,
                     kBitmapRle4,
                     palette16,
                     bytes({5, 0x12, 0, 0, 0, 5, 0x32, 0x10, 0x30, 0, 0, 1})};
    QTest::newRow("rle4 alternating and odd absolute")
        << bitmapFile(rle4) << QSize(5, 2) << QList<QRgb>{b, g, r, k, b, r, g, r, g, r};

    BitmapParts os2{12, 3, 2, 8, kBitmapRgb, palette256, bytes({1, 2, 3, 0, 3, 2, 1, 0})};
    QTest::newRow("os2 core 8-bit")
        << bitmapFile(os2) << QSize(3, 2) << QList<QRgb>{b, g, r, r, g, b};

    BitmapParts os2Rgb{12, 2, 1, 24, kBitmapRgb, {}, bytes({255, 0, 0, 0, 0, 255, 0, 0})};
    QTest::newRow("os2 core 24-bit") << bitmapFile(os2Rgb) << QSize(2, 1) << QList<QRgb>{b, r};

    BitmapParts topDown{40,
                        2,
                        -2,
                        24,
                        kBitmapRgb,
                        {},
                        bytes({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0})};
    QTest::newRow("top-down 24-bit")
        << bitmapFile(topDown) << QSize(2, 2) << QList<QRgb>{r, g, b, w};

    BitmapParts pal4{40, 3, 1, 4, kBitmapRgb, palette16, bytes({0x12, 0x30, 0, 0})};
    QTest::newRow("4-bit palette") << bitmapFile(pal4) << QSize(3, 1) << QList<QRgb>{r, g, b};
    QTest::newRow("packed bitmap without file header")
        << packedBitmap(pal4) << QSize(3, 1) << QList<QRgb>{r, g, b};

    BitmapParts pal2{40, 4, 1, 2, kBitmapRgb, palette4, bytes({0x1b, 0, 0, 0})};
    QTest::newRow("2-bit palette") << bitmapFile(pal2) << QSize(4, 1) << QList<QRgb>{k, r, g, b};

    // Index 3 lies past a two-entry palette: black. A palette of 300 entries
    // is read for its first 256.
    BitmapParts shortPalette{40, 2, 1, 8, kBitmapRgb, {r, g}, bytes({1, 3, 0, 0})};
    QTest::newRow("index past a short palette is black")
        << bitmapFile(shortPalette) << QSize(2, 1) << QList<QRgb>{g, k};
    QList<QRgb> palette300 = palette4;
    palette300.resize(300, w);
    BitmapParts longPalette{40, 2, 1, 8, kBitmapRgb, palette300, bytes({2, 255, 0, 0})};
    QTest::newRow("palette over 256 entries")
        << bitmapFile(longPalette) << QSize(2, 1) << QList<QRgb>{g, w};

    // Bit fields: the masks follow a 40-byte header where the palette would
    // be. Full 5- and 6-bit channels must come out as 0xff, not 0xf8.
    BitmapParts rgb565{40,
                       3,
                       1,
                       16,
                       kBitmapBitFields,
                       {0xf800, 0x07e0, 0x001f},
                       bytes({0xff, 0xff, 0, 0xf8, 0x1f, 0, 0, 0})};
    QTest::newRow("5-6-5 bit fields scale to full range")
        << bitmapFile(rgb565) << QSize(3, 1) << QList<QRgb>{w, r, b};
    BitmapParts rgb555{40, 2, 1, 16, kBitmapRgb, {}, bytes({0xff, 0x7f, 0x00, 0x7c})};
    QTest::newRow("16-bit default 5-5-5") << bitmapFile(rgb555) << QSize(2, 1) << QList<QRgb>{w, r};

    // Runs that overrun the row are cut at its end; a jump past the image
    // ends it; pixels nobody wrote stay transparent.
    BitmapParts longRun{40, 3, 2, 8, kBitmapRle8, palette4, bytes({5, 1, 0, 0, 2, 2, 0, 1})};
    QTest::newRow("rle8 run longer than the row")
        << bitmapFile(longRun) << QSize(3, 2) << QList<QRgb>{g, g, kClear, r, r, r};
    BitmapParts farJump{
        40, 2, 2, 8, kBitmapRle8, palette4, bytes({1, 3, 0, 2, 200, 200, 2, 1, 0, 1})};
    QTest::newRow("rle8 jump past the image")
        << bitmapFile(farJump) << QSize(2, 2) << QList<QRgb>{kClear, kClear, b, kClear};
    BitmapParts longAbsolute{40, 2, 1, 4, kBitmapRle4, palette16, bytes({0, 4, 0x12, 0x31, 0, 1})};
    QTest::newRow("rle4 absolute run longer than the row")
        << bitmapFile(longAbsolute) << QSize(2, 1) << QList<QRgb>{r, g};
    // The last row's end of line ends the picture as well as an end of
    // bitmap would.
    BitmapParts lastRowEnded{40, 2, 1, 8, kBitmapRle8, palette4, bytes({2, 1, 0, 0})};
    QTest::newRow("rle8 ending with the last row's end of line")
        << bitmapFile(lastRowEnded) << QSize(2, 1) << QList<QRgb>{r, r};
}

void BitmapTest::decodesHandBuiltBitmaps() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(QList<QRgb>, expected);

    const formats::Picture picture = formats::decodePicture(file);
    QCOMPARE(picture.size(), size);
    const QImage image = argb(picture.image());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(image.pixel(x, y), expected[y * size.width() + x]);
    }
}

void BitmapTest::scalesEvery16BitValueInPicturesLargeAndSmall() {
    // Every 16-bit value once, in a picture large enough to be decoded
    // through a table of all values and, row by row, in pictures small
    // enough to be decoded channel by channel: each channel scaled to 8
    // bits, rounded to the nearest.
    const QList<QRgb> masks{0xf800, 0x07e0, 0x001f};
    const auto scaled = [](quint32 value, quint32 max) {
        return int((value * 255 + max / 2) / max);
    };
    const auto expected = [&](quint32 v) {
        return qRgb(scaled((v >> 11) & 0x1f, 31), scaled((v >> 5) & 0x3f, 63),
                    scaled(v & 0x1f, 31));
    };
    QByteArray all;
    for (quint32 v = 0; v < 65536; ++v) {
        all.append(char(v & 0xff));
        all.append(char(v >> 8));
    }
    // Top-down, so that row y holds the values from 256 * y.
    const QImage large =
        argb(formats::decodePicture(bitmapFile({40, 256, -256, 16, kBitmapBitFields, masks, all}))
                 .image());
    QCOMPARE(large.size(), QSize(256, 256));
    for (int y = 0; y < 256; ++y) {
        const QImage row =
            argb(formats::decodePicture(bitmapFile({40, 256, 1, 16, kBitmapBitFields, masks,
                                                    all.sliced(y * 512, 512)}))
                     .image());
        for (int x = 0; x < 256; ++x) {
            const QRgb want = expected(quint32(y * 256 + x));
            if (large.pixel(x, y) != want || row.pixel(x, 0) != want)
                QFAIL(qPrintable(QStringLiteral("value %1").arg(y * 256 + x)));
        }
    }
}

void BitmapTest::rejectsUnreadableBitmaps_data() {
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("cut after magic") << QByteArray("BM");
    for (const int headerSize : {0, 11, 200}) {
        QByteArray file = bitmapFile({40, 2, 2, 24, kBitmapRgb, {}, QByteArray(16, 0)});
        file[14] = char(headerSize);
        QTest::addRow("header size %d", headerSize) << file;
    }
    QTest::newRow("bad bit count") << bitmapFile({40, 2, 2, 7, kBitmapRgb, {}, QByteArray(16, 0)});

    // Pixel data that ends early, as a file cut short or still being
    // written does: no part of it is shown.
    const QList<QRgb> palette{qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0)};
    QTest::newRow("rows cut short")
        << bitmapFile({40, 2, 2, 24, kBitmapRgb, {}, QByteArray(13, 0)});
    QTest::newRow("rle8 data ending after a run")
        << bitmapFile({40, 2, 2, 8, kBitmapRle8, palette, bytes({2, 1})});
    QTest::newRow("rle8 jump cut short")
        << bitmapFile({40, 2, 2, 8, kBitmapRle8, palette, bytes({2, 1, 0, 2, 1})});
    QTest::newRow("rle4 absolute run cut short")
        << bitmapFile({40, 4, 1, 4, kBitmapRle4, palette, bytes({0, 4, 0x12})});
}

void BitmapTest::rejectsUnreadableBitmaps() {
    QFETCH(QByteArray, file);
    const auto failure = decodeFailure(file);
    QVERIFY2(failure, "unreadable bytes decoded");
    QCOMPARE(failure->kind(), FailureKind::BadData);
    QVERIFY(std::string(failure->what()).size() > 0);
}

void BitmapTest::refusesHugeDimensionsBeforeAllocating_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("reason");

    // None of these files holds a single pixel, so a reason about their size
    // shows that they were judged by their header alone, before anything
    // was allocated or read.
    const auto header = [](quint32 headerSize, qint32 width, qint32 height, quint16 bits) {
        return bitmapFile({headerSize, width, height, bits, kBitmapRgb, {}, {}});
    };
    QTest::newRow("width over the cap")
        << header(40, 16385, 1, 24) << FailureKind::Refused << "too large";
    QTest::newRow("top-down height over the cap")
        << header(40, 1, -16385, 24) << FailureKind::Refused << "too large";
    QTest::newRow("most negative height")
        << header(40, 1, INT_MIN, 24) << FailureKind::Refused << "too large";
    QTest::newRow("both at the cap, over the memory budget")
        << header(40, 16384, 16384, 32) << FailureKind::Refused << "memory";
    QTest::newRow("negative width") << header(40, -5, 5, 24) << FailureKind::BadData << "no pixels";
    QTest::newRow("zero height") << header(40, 5, 0, 24) << FailureKind::BadData << "no pixels";
    QTest::newRow("os2 core 65535 square")
        << header(12, 65535, 65535, 24) << FailureKind::Refused << "too large";
}

void BitmapTest::refusesHugeDimensionsBeforeAllocating() {
    QFETCH(QByteArray, file);
    QFETCH(FailureKind, kind);
    QFETCH(QString, reason);

    const auto failure = decodeFailure(file);
    QVERIFY2(failure, "a huge picture was accepted");
    QCOMPARE(failure->kind(), kind);
    QVERIFY2(QString::fromStdString(failure->what()).contains(reason), failure->what());
}

void BitmapTest::judgesSizesBeforeAllocating_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<FailureKind>("kind");

    // Each claims a picture of tens of megabytes over a few bytes of data:
    // the claim must be judged against the data, and refused, before any
    // memory is asked for it.
    const QList<QRgb> palette{qRgb(0, 0, 0), qRgb(255, 0, 0)};
    QTest::newRow("rows cut short")
        << bitmapFile({40, 8000, 8000, 24, kBitmapRgb, {}, QByteArray(100, 0)})
        << FailureKind::BadData;
    QTest::newRow("run-length data far too short")
        << bitmapFile({40, 8000, 8000, 8, kBitmapRle8, palette, bytes({2, 1, 0, 1})})
        << FailureKind::BadData;
    // The stream's own header is judged before Qt reads it: a bitmap of 1 x
    // 1 holding a PNG stream that claims more than the caps.
    QTest::newRow("embedded PNG over the side cap")
        << bitmapFile({40, 1, 1, 0, kBitmapPng, {}, pngWithoutPixels(20000, 1)})
        << FailureKind::Refused;
    QTest::newRow("embedded PNG over the memory cap")
        << bitmapFile({40, 1, 1, 0, kBitmapPng, {}, pngWithoutPixels(16384, 16384)})
        << FailureKind::Refused;
}

void BitmapTest::judgesSizesBeforeAllocating() {
    REQUIRE_ALLOCATION_WATCH();
    QFETCH(QByteArray, file);
    QFETCH(FailureKind, kind);

    const WatchedDecode decoded = watchedDecode(file);
    QVERIFY2(decoded.failure, "the claim was believed");
    QCOMPARE(decoded.failure->kind(), kind);
    QVERIFY2(decoded.peakBytes < kMegabyte,
             qPrintable(QString("%1 bytes allocated").arg(decoded.peakBytes)));
}

void BitmapTest::corpusVariantsMatchReference_data() {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("reference");
    // Largest difference of one colour channel allowed at any pixel, and
    // on average (for lossy and few-bit encodings).
    QTest::addColumn<int>("maxDifference");
    QTest::addColumn<double>("meanDifference");
    // Whether the variant must show some transparent pixels (skipped
    // run-length pixels, an alpha channel); otherwise it must be opaque.
    QTest::addColumn<bool>("transparent");

    const QString pal8 = "g/pal8.bmp";
    const QString pal4 = "g/pal4.bmp";
    const QString rgb24 = "g/rgb24.bmp";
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

void BitmapTest::corpusVariantsMatchReference() {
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
    const QImage want = argb(*expected);
    const QImage got = argb(*actual);
    int worst = 0;
    qint64 total = 0;
    qint64 compared = 0;
    int clear = 0;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            const QRgb g = got.pixel(x, y);
            // Where a variant is see-through, its colours are its own.
            if (qAlpha(g) < 255) {
                ++clear;
                continue;
            }
            const QRgb w = want.pixel(x, y);
            for (const int d : {qAbs(qRed(g) - qRed(w)), qAbs(qGreen(g) - qGreen(w)),
                                qAbs(qBlue(g) - qBlue(w))}) {
                worst = qMax(worst, d);
                total += d;
                ++compared;
            }
        }
    }
    QVERIFY2(worst <= maxDifference, qPrintable(QString("worst difference %1").arg(worst)));
    QVERIFY(compared > 0);
    QVERIFY2(double(total) / compared <= meanDifference + 1e-9,
             qPrintable(QString("mean difference %1").arg(double(total) / compared)));
    QCOMPARE(clear > 0, transparent);
}

void BitmapTest::corpusFilesDecodeOrFailCleanly() {
    REQUIRE_CORPUS(corpus);

    int good = 0;
    int other = 0;
    QStringList problems;
    QDirIterator it(QDir(corpus).filePath("bmp"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".txt") || path.endsWith(".md"))
            continue;
        // Bad and questionable files may be refused, but only by a Failure;
        // anything else (a crash, another exception) ends the run.
        const auto image = tryLoad(path);
        if (path.contains("/pillow-bmpsuite/g/")) {
            ++good;
            if (!image)
                problems << "good file refused: " + path;
            else if (image->size() != declaredBitmapSize(path))
                problems << "good file has the wrong size: " + path;
        } else {
            ++other;
            if (image && image->isNull())
                problems << "null image without a failure: " + path;
        }
    }
    QCOMPARE(good, 23);
    QVERIFY(other > 40);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void BitmapTest::corpusBadFilesAreRefused_data() {
    QTest::addColumn<QString>("file");

    // Files no reader should show: sizes nobody can allocate, a run-length
    // bitmap stored top-down (which the format does not allow) and pixel
    // data cut short.
    for (const char* name :
         {"bmp/pillow-bmpsuite/b/rletopdown.bmp", "bmp/pillow-bmpsuite/b/reallybig.bmp",
          "bmp/pillow-bmpsuite/b/badbitcount.bmp", "bmp/pillow-bmpsuite/b/badwidth.bmp",
          "bmp/pillow-bmpsuite/b/shortfile.bmp", "bmp/pillow-misc/l2rgb_read.bmp"})
        QTest::newRow(name) << QString(name);
}

void BitmapTest::corpusBadFilesAreRefused() {
    REQUIRE_CORPUS(corpus);
    QFETCH(QString, file);
    QVERIFY_THROWS_EXCEPTION(formats::Failure, platform::LoadPicture(QDir(corpus).filePath(file)));
}

QTEST_MAIN(BitmapTest)
#include "test_bitmap.moc"
