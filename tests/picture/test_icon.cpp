// Icon and cursor files: which image is shown, its transparency, hostile
// directories, and the public sample files.

#include "PictureFiles.h"
#include "formats/picture/Picture.h"

#include <QDirIterator>
#include <QtTest>

using formats::FailureKind;
using namespace fixtures;

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void picksLargestDeepest();
    void entryOverByteSizeUsesItsHeader();
    void maskBecomesTransparency_data();
    void maskBecomesTransparency();
    void alphaWinsOverMask();
    void rejectsUnreadableIcons_data();
    void rejectsUnreadableIcons();
    void refusesHugeImageBeforeAllocating();
    void judgesSizesBeforeAllocating_data();
    void judgesSizesBeforeAllocating();
    void corpusIconsPickLargest_data();
    void corpusIconsPickLargest();
    void corpusFilesDecodeOrFailCleanly();
    void corpusBadFilesAreRefused_data();
    void corpusBadFilesAreRefused();
};

void IconTest::picksLargestDeepest() {
    const QRgb red = qRgb(200, 0, 0);
    const QRgb green = qRgb(0, 200, 0);
    const QRgb blue = qRgb(0, 0, 200);
    // The deepest of the two largest images is third; the first is smaller
    // and the second shallower, so neither the first nor the last entry wins.
    const QByteArray file =
        iconFile({iconImage(16, 32, red, {}, 255), iconImage(32, 8, green, {}, 255),
                  iconImage(32, 24, blue, {}, 255), iconImage(24, 32, red, {}, 255)},
                 {16, 32, 32, 24});

    const QImage image = formats::decodePicture(file).image();
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.pixel(10, 10), blue);
}

void IconTest::entryOverByteSizeUsesItsHeader() {
    // A directory entry's size fields are bytes: anything over 255 reads 0.
    // The PNG's own header knows the real size, and so which image is larger.
    const QByteArray png = encoded(testCard(QSize(300, 20)), "PNG");
    const QByteArray file = iconFile({iconImage(32, 32, qRgb(1, 2, 3), {}, 255), png}, {32, 0});
    const QImage image = formats::decodePicture(file).image();
    QCOMPARE(image.size(), QSize(300, 20));
    QCOMPARE(image.pixel(2, 2), qRgb(230, 40, 40));
}

void IconTest::maskBecomesTransparency_data() {
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<int>("alpha");  // of every colour pixel, 32 bits only

    QTest::newRow("8-bit") << 8 << 0;
    QTest::newRow("24-bit") << 24 << 0;
    QTest::newRow("32-bit with zero alpha") << 32 << 0;
}

void IconTest::maskBecomesTransparency() {
    QFETCH(int, bitsPerPixel);
    QFETCH(int, alpha);

    const QRgb colour = qRgb(30, 160, 90);
    const QList<QPoint> masked{QPoint(0, 15), QPoint(15, 0), QPoint(9, 4)};
    const QByteArray file = iconFile({iconImage(16, bitsPerPixel, colour, masked, alpha)}, {16});

    const QImage image = argb(formats::decodePicture(file).image());
    QCOMPARE(image.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (masked.contains(QPoint(x, y)))
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
            else
                QCOMPARE(image.pixel(x, y), colour);
        }
    }
}

void IconTest::alphaWinsOverMask() {
    // A 32-bit image with real alpha keeps it; its mask is for old readers.
    const QRgb colour = qRgb(30, 160, 90);
    const QByteArray file = iconFile({iconImage(8, 32, colour, {QPoint(1, 1)}, 255)}, {8});
    const QImage image = argb(formats::decodePicture(file).image());
    QCOMPARE(image.pixel(1, 1), colour);
}

void IconTest::rejectsUnreadableIcons_data() {
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("no images") << bytes({0, 0, 1, 0, 0, 0});
    QTest::newRow("directory cut short") << bytes({0, 0, 1, 0, 2, 0, 16, 16, 0, 0});
    QByteArray outside = iconFile({iconImage(16, 24, qRgb(1, 2, 3), {}, 255)}, {16});
    outside.truncate(outside.size() - 200);
    QTest::newRow("image past end of file") << outside;
    // The AND mask is part of an image's data; without it the picture would
    // show opaque where it is meant to be clear.
    QByteArray maskCut = iconFile({iconImage(16, 24, qRgb(1, 2, 3), {}, 255)}, {16});
    maskCut.chop(10);
    QTest::newRow("mask cut short") << maskCut;
}

void IconTest::rejectsUnreadableIcons() {
    QFETCH(QByteArray, file);
    const auto failure = decodeFailure(file);
    QVERIFY2(failure, "unreadable bytes decoded");
    QCOMPARE(failure->kind(), FailureKind::BadData);
    QVERIFY(std::string(failure->what()).size() > 0);
}

void IconTest::refusesHugeImageBeforeAllocating() {
    // One image whose own header claims 65535 x 65535 (doubled for the
    // mask) over a single pixel of data: refused from the header alone.
    QByteArray bomb = iconImage(1, 24, 0, {}, 255);
    bomb.replace(4, 8, QByteArray("\xff\xff\x00\x00\xfe\xff\x01\x00", 8));
    const auto failure = decodeFailure(iconFile({bomb}, {16}));
    QVERIFY2(failure, "a huge picture was accepted");
    QCOMPARE(failure->kind(), FailureKind::Refused);
    QVERIFY2(QString::fromStdString(failure->what()).contains("too large"), failure->what());
}

void IconTest::judgesSizesBeforeAllocating_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<FailureKind>("kind");

    // Claims a small file does not back, judged before memory is asked for.
    QTest::newRow("directory of 65535 images in a few bytes")
        << bytes({0, 0, 1, 0, 0xff, 0xff, 16, 16, 0, 0}) << FailureKind::BadData;
    QTest::newRow("PNG image claiming 16384 square without pixels")
        << iconFile({pngWithoutPixels(16384, 16384)}, {0}) << FailureKind::Refused;
    QByteArray rows = iconImage(1, 24, 0, {}, 255);
    rows.replace(4, 8, QByteArray("\x00\x10\x00\x00\x00\x20\x00\x00", 8));  // 4096 x 4096
    QTest::newRow("bitmap image of 4096 square over one pixel of data")
        << iconFile({rows}, {0}) << FailureKind::BadData;
}

void IconTest::judgesSizesBeforeAllocating() {
    REQUIRE_ALLOCATION_WATCH();
    QFETCH(QByteArray, file);
    QFETCH(FailureKind, kind);

    const WatchedDecode decoded = watchedDecode(file);
    QVERIFY2(decoded.failure, "the claim was believed");
    QCOMPARE(decoded.failure->kind(), kind);
    QVERIFY2(decoded.peakBytes < kMegabyte,
             qPrintable(QString("%1 bytes allocated").arg(decoded.peakBytes)));
}

void IconTest::corpusIconsPickLargest_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");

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

void IconTest::corpusIconsPickLargest() {
    REQUIRE_CORPUS(corpus);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QCOMPARE(platform::LoadPicture(QDir(corpus).filePath(file)).size(), size);
}

void IconTest::corpusFilesDecodeOrFailCleanly() {
    REQUIRE_CORPUS(corpus);

    int files = 0;
    QStringList problems;
    QDirIterator it(QDir(corpus).filePath("ico"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".txt") || path.endsWith(".md"))
            continue;
        // Bad and questionable files may be refused, but only by a Failure;
        // anything else (a crash, another exception) ends the run.
        ++files;
        const auto image = tryLoad(path);
        if (image && image->isNull())
            problems << "null image without a failure: " + path;
    }
    QVERIFY(files > 15);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void IconTest::corpusBadFilesAreRefused_data() {
    QTest::addColumn<QString>("file");

    // A size nobody can allocate, and a cursor file with no images.
    for (const char* name : {"ico/pillow/decompression_bomb.ico", "ico/pillow/no_cursors.cur"})
        QTest::newRow(name) << QString(name);
}

void IconTest::corpusBadFilesAreRefused() {
    REQUIRE_CORPUS(corpus);
    QFETCH(QString, file);
    QVERIFY_THROWS_EXCEPTION(formats::Failure, platform::LoadPicture(QDir(corpus).filePath(file)));
}

QTEST_MAIN(IconTest)
#include "test_icon.moc"
