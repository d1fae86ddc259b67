// Enhanced metafiles: where records draw, the size a metafile is rendered
// at, hostile files within their work budget, and the public sample files.

#include "MetafileWriters.h"
#include "PictureFiles.h"
#include "formats/picture/EmfDecoder.h"
#include "formats/picture/MetafileCanvas.h"
#include "formats/picture/Picture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QtTest>

#include <limits>

using formats::FailureKind;
using namespace fixtures;

// QtTest runs these private slots as test functions, and each slot ending in _data supplies the
// rows that the slot of the same name without that suffix fetches with QFETCH.
class EmfTest : public QObject {
    Q_OBJECT

private slots:
    void drawsWhereExpected_data();
    void drawsWhereExpected();
    void rendersAtTheSizeAskedFor_data();
    void rendersAtTheSizeAskedFor();
    void rejectsCutShortHeader();
    void hostileFilesEndWithinTheirBudget_data();
    void hostileFilesEndWithinTheirBudget();
    void judgesSizesBeforeAllocating();
    void corpusFilesDraw();
};

// Each row pairs a file with one point that must come out opaque red and one that must stay fully
// transparent, so a drawing placed in the wrong half fails either check.
void EmfTest::drawsWhereExpected_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QPoint>("filled");
    QTest::addColumn<QPoint>("empty");

    // Every file here is 96 x 48 pixels and draws red.
    QTest::newRow("device units") << EmfWriter().redFill().rectangle(0, 0, 48, 48).file()
                                  << QPoint(24, 24) << QPoint(72, 24);
    // Tenths of a millimetre, counted upwards: 127 of them are 48 pixels.
    QTest::newRow("lometric runs upwards")
        << EmfWriter().setMapMode(2).redFill().rectangle(0, 0, 127, -127).file() << QPoint(24, 24)
        << QPoint(72, 24);
    // The 100 x 100 window maps onto the 96 x 48 viewport, so x 50..100 becomes pixels 48..96 and
    // y 0..100 becomes 0..48: the right half is filled and the left half is empty.
    QTest::newRow("anisotropic window to viewport") << EmfWriter()
                                                           .setMapMode(8)
                                                           .setWindowExtEx(100, 100)
                                                           .setViewportExtEx(96, 48)
                                                           .redFill()
                                                           .rectangle(50, 0, 100, 100)
                                                           .file()
                                                    << QPoint(72, 24) << QPoint(24, 24);
    // The matrix is the identity plus a move of 48 along x, so the rectangle at 0..48 lands on
    // pixels 48..96.
    QTest::newRow("world transform moves the drawing")
        << EmfWriter()
               .setWorldTransform({1, 0, 0, 1, 48, 0})
               .redFill()
               .rectangle(0, 0, 48, 48)
               .file()
        << QPoint(72, 24) << QPoint(24, 24);
    // The triangle (0,0), (48,0), (0,48) holds points with x + y below 48: (8,8) gives 16 and is
    // inside, while (40,40) gives 80 and is outside.
    QTest::newRow("path filled") << EmfWriter()
                                        .redFill()
                                        .beginPath()
                                        .moveToEx(0, 0)
                                        .lineTo(48, 0)
                                        .lineTo(0, 48)
                                        .closeFigure()
                                        .endPath()
                                        .fillPath()
                                        .file()
                                 << QPoint(8, 8) << QPoint(40, 40);
    // A single red source pixel is stretched over the 48 x 48 destination in the right half.
    QTest::newRow("StretchDIBits")
        << EmfWriter()
               .stretchDiBits(QRect(48, 0, 48, 48), QRect(0, 0, 1, 1), packedRow({qRgb(255, 0, 0)}))
               .file()
        << QPoint(72, 24) << QPoint(24, 24);
}

void EmfTest::drawsWhereExpected() {
    QFETCH(QByteArray, file);
    QFETCH(QPoint, filled);
    QFETCH(QPoint, empty);

    // The size check allows up to two pixels either way, so a rendered size of 95 x 49 passes just
    // as 96 x 48 does.
    const QImage image = argb(formats::decodePicture(file).image());
    QVERIFY2(qAbs(image.width() - 96) <= 2 && qAbs(image.height() - 48) <= 2,
             qPrintable(QString("%1 x %2").arg(image.width()).arg(image.height())));
    QCOMPARE(image.pixel(filled), qRgb(255, 0, 0));
    QCOMPARE(qAlpha(image.pixel(empty)), 0);
}

void EmfTest::rendersAtTheSizeAskedFor_data() {
    QTest::addColumn<QSize>("renderSize");
    QTest::addColumn<QSize>("size");

    // A null QSize asks for the metafile's own size, which is 96 x 48 for this drawing.
    QTest::newRow("its own size") << QSize() << QSize(96, 48);
    QTest::newRow("larger") << QSize(400, 200) << QSize(400, 200);
    QTest::newRow("smaller") << QSize(20, 10) << QSize(20, 10);
}

void EmfTest::rendersAtTheSizeAskedFor() {
    QFETCH(QSize, renderSize);
    QFETCH(QSize, size);

    // Red over the left half, nothing over the right.
    const QByteArray file = EmfWriter().redFill().rectangle(0, 0, 48, 48).file();
    // The probes are set two pixels away from the midline at w / 2 and scale with the requested
    // size. At 20 x 10 they fall at (5,5) and (8,8), which must be red, and at (12,1) and (15,5),
    // which must be clear.
    const QImage image = argb(formats::decodePicture(file, renderSize).image());
    QCOMPARE(image.size(), size);
    // The drawing is scaled with the picture, at any size.
    const int w = size.width();
    const int h = size.height();
    QCOMPARE(image.pixel(w / 4, h / 2), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(w / 2 - 2, h - 2), qRgb(255, 0, 0));
    QCOMPARE(qAlpha(image.pixel(w / 2 + 2, 1)), 0);
    QCOMPARE(qAlpha(image.pixel(w * 3 / 4, h / 2)), 0);
}

void EmfTest::rejectsCutShortHeader() {
    // Read little-endian, the first word is 1, the header record type, and the second claims a
    // 108-byte record, but the input ends after 12 bytes.
    const auto failure = decodeFailure(bytes({1, 0, 0, 0, 108, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY2(failure, "a header's first bytes decoded");
    QCOMPARE(failure->kind(), FailureKind::BadData);
    QVERIFY(std::string(failure->what()).size() > 0);
}

void EmfTest::hostileFilesEndWithinTheirBudget_data() {
    QTest::addColumn<QByteArray>("file");

    // Every count and offset set to this value is the largest 32-bit number, far more than any of
    // these small records can hold.
    constexpr quint32 kAll = 0xffffffff;
    QTest::newRow("points beyond the record") << EmfWriter().redFill().polygon16({}, kAll).file();
    QTest::newRow("polypolygon counts beyond the record")
        << EmfWriter().redFill().polyPolygon16(kAll, kAll, {kAll}).file();
    QTest::newRow("not-a-number transform")
        << EmfWriter()
               .setWorldTransform({std::numeric_limits<float>::quiet_NaN(), 0, 0,
                                   std::numeric_limits<float>::infinity(), 0, 0})
               .redFill()
               .rectangle(0, 0, 9, 9)
               .file();
    QTest::newRow("world transform of 1e30") << EmfWriter()
                                                    .setWorldTransform({1e30f, 0, 0, 1e30f, 0, 0})
                                                    .redFill()
                                                    .rectangle(0, 0, 9, 9)
                                                    .file();
    QTest::newRow("text with a huge character count")
        << EmfWriter().extTextOutWClaiming(QPoint(5, 5), kAll).file();
    QTest::newRow("region of four billion rectangles")
        << EmfWriter().extSelectClipRgnClaiming(5, kAll).file();
    QTest::newRow("bitmap offsets past the record")
        << EmfWriter()
               .stretchDiBitsAt(QRect(0, 0, 9, 9), QRect(0, 0, 1, 1), 0x7fffffff, 40, kAll, 4)
               .file();
    // Handle 0xffffffff is selected and deleted without ever being created, a brush is made at
    // index 70000, and 3000 saved states are followed by restores to levels that do not exist.
    EmfWriter objects;
    objects.selectObject(kAll).deleteObject(kAll).createBrushIndirect(70000, qRgb(0, 0, 0));
    for (int i = 0; i < 3000; ++i)
        objects.saveDc();
    objects.restoreDc(-100000).restoreDc(2000000000);
    QTest::newRow("objects and states out of range") << objects.file();
}

void EmfTest::hostileFilesEndWithinTheirBudget() {
    QFETCH(QByteArray, file);

    formats::picture::metafile::RenderCost cost;
    // Unlike decodePicture, this call returns an expected-style value and reports the painting
    // work through cost. Each hostile file must still yield an image here rather than a failure.
    const auto image = formats::picture::emf::decode(file, QSize(), &cost);
    // The ternary reads error() only when there is no image, so a successful result never has its
    // error queried.
    QVERIFY2(image, qPrintable(image ? QString() : image.error().reason));
    QVERIFY(!image->isNull());
    // Besides bounding the side length, the check that the budget was not exhausted means each of
    // these files finished painting well within its limit rather than being cut off by it.
    QVERIFY(image->width() <= 2048 && image->height() <= 2048);
    // The painting stopped within its budget: the work bounds the time.
    QVERIFY(cost.budget > 0);
    QVERIFY2(cost.workDone <= cost.budget,
             qPrintable(QString("%1 of %2").arg(cost.workDone).arg(cost.budget)));
    QVERIFY(!cost.exhausted);
}

// The header claims 65535 object handles, but the file creates only one brush. A decoder that
// sized its object table from the header would go past the one-megabyte peak.
void EmfTest::judgesSizesBeforeAllocating() {
    REQUIRE_ALLOCATION_WATCH();
    // A small file whose header declares the largest object table there is:
    // memory may only follow the objects the file creates.
    const WatchedDecode decoded =
        watchedDecode(EmfWriter().declareHandles(65535).redFill().rectangle(0, 0, 48, 48).file());
    QVERIFY2(!decoded.failure, decoded.failure ? decoded.failure->what() : "");
    QVERIFY2(decoded.peakBytes < kMegabyte,
             qPrintable(QString("%1 bytes allocated").arg(decoded.peakBytes)));
}

// Every file is loaded. Corrupted files only have to return or fail without crashing, while all
// other files must load and either draw something or belong to the nothing-to-draw list, and the
// reverse.
void EmfTest::corpusFilesDraw() {
    REQUIRE_CORPUS(corpus);

    // Files that hold no ordinary drawing records: one only selects stock
    // objects, two hold nothing but EMF+ comments, which we do not play.
    const QStringList nothingToDraw{"test-030.emf", "test-038.emf", "test_libuemf_p_ref.emf"};
    int files = 0;
    QStringList problems;
    QDirIterator it(QDir(corpus).filePath("emf"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".md"))
            continue;
        const bool corrupted = path.contains("/emf-corrupted/");
        const auto image = tryLoad(path);
        ++files;
        if (corrupted)
            continue;  // reaching here without a crash is all they must do
        if (!image) {
            problems << "refused: " + path;
            continue;
        }
        const bool drawn = !drawnBounds(*image).isEmpty();
        // A mismatch in either direction is a problem: a listed file that drew something, or an
        // unlisted file that drew nothing.
        if (drawn == nothingToDraw.contains(QFileInfo(path).fileName()))
            problems << (drawn ? "drew something: " : "drew nothing: ") + path;
    }
    // Requiring more than 200 files stops the test from passing when the corpus directory is empty
    // or the path is wrong.
    QVERIFY(files > 200);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    // The frame in hundredths of a millimetre, at 96 pixels per inch.
    QCOMPARE(platform::LoadPicture(corpus + "/emf/pillow/drawing.emf").size(), QSize(110, 110));
}

QTEST_MAIN(EmfTest)
#include "test_emf.moc"
