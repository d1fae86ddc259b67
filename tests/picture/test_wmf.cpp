// Windows metafiles (16-bit): where records draw, the size a metafile is
// rendered at, text placement, hostile files within their work budget, and
// the public sample files.

#include "MetafileWriters.h"
#include "PictureFiles.h"
#include "formats/picture/MetafileCanvas.h"
#include "formats/picture/Picture.h"
#include "formats/picture/WmfDecoder.h"

#include <QDirIterator>
#include <QtTest>

using formats::FailureKind;
using namespace fixtures;

class WmfTest : public QObject {
    Q_OBJECT

private slots:
    void drawsWhereExpected_data();
    void drawsWhereExpected();
    void rendersAtTheSizeAskedFor_data();
    void rendersAtTheSizeAskedFor();
    void textFollowsAlignment_data();
    void textFollowsAlignment();
    void rejectsCutShortHeader();
    void hostileFilesEndWithinTheirBudget_data();
    void hostileFilesEndWithinTheirBudget();
    void judgesSizesBeforeAllocating_data();
    void judgesSizesBeforeAllocating();
    void corpusFilesDraw();
};

// Each row gives a metafile, the size it must decode to (give or take two pixels), a point that
// must be exactly the given colour, and a point that must be fully transparent; an empty point of
// (-1, -1) means the drawing covers the whole picture and nothing is checked there.
void WmfTest::drawsWhereExpected_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("filled");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QPoint>("empty");

    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);

    // Bounds of 1440 x 720 units become 96 x 48 pixels, so 15 units make a pixel: the 720-unit
    // square covers the left 48 x 48 pixels, putting (24, 24) inside it and (72, 24) in the bare
    // right half.
    QTest::newRow("placeable bounds and units per inch")
        << WmfWriter().redFill().rectangle(0, 0, 720, 720).file(QRect(0, 0, 1440, 720))
        << QSize(96, 48) << QPoint(24, 24) << red << QPoint(72, 24);
    // The window runs from (100, 100) over 200 x 100 units, so the rectangle from (200, 100) to
    // (300, 200) lands on pixels 100 to 200 across and 0 to 100 down: the right half is red and
    // (50, 50) on the left stays clear.
    QTest::newRow("window records give a bare file its frame")
        << WmfWriter()
               .setWindowOrg(100, 100)
               .setWindowExt(200, 100)
               .redFill()
               .rectangle(200, 100, 300, 200)
               .file()
        << QSize(200, 100) << QPoint(150, 50) << red << QPoint(50, 50);
    // The frame is taken from the rectangle itself, 60 - 10 by 40 - 10, so the picture is 50 x 30
    // and wholly red, leaving no clear point to check.
    QTest::newRow("without window it is sized by its drawing")
        << WmfWriter().redFill().rectangle(10, 10, 60, 40).file() << QSize(50, 30) << QPoint(25, 15)
        << red << QPoint(-1, -1);
    // Slot 0 takes the null pen, slot 1 the red brush and slot 2 the blue one; red is selected,
    // saved, replaced by blue, then the save is restored, so the left-half rectangle must come out
    // red, not blue.
    QTest::newRow("RestoreDC brings back the brush")
        << WmfWriter()
               .createPenIndirect(WmfWriter::kNullPen, 0, 0)
               .selectObject(0)
               .createBrushIndirect(red)
               .createBrushIndirect(blue)
               .selectObject(1)
               .saveDc()
               .selectObject(2)
               .restoreDc(-1)
               .rectangle(0, 0, 50, 100)
               .file(QRect(0, 0, 100, 100), 96)
        << QSize(100, 100) << QPoint(25, 50) << red << QPoint(75, 50);
    // Deleting slot 1 frees it for the blue brush, so selecting 1 afterwards must give blue and
    // not the deleted red.
    QTest::newRow("deleted slot is reused")
        << WmfWriter()
               .createPenIndirect(WmfWriter::kNullPen, 0, 0)
               .selectObject(0)
               .createBrushIndirect(red)
               .deleteObject(1)
               .createBrushIndirect(blue)
               .selectObject(1)
               .rectangle(0, 0, 50, 100)
               .file(QRect(0, 0, 100, 100), 96)
        << QSize(100, 100) << QPoint(25, 50) << blue << QPoint(75, 50);
    // Two nested squares drawn the same way round: the inner one is a hole
    // under the alternate rule and filled under the winding rule.
    const auto nested = [&](int mode) {
        // Both squares are listed in the same direction, which is what makes the two fill rules
        // disagree about the inner one.
        const QList<QPoint> outer{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        const QList<QPoint> inner{{25, 25}, {75, 25}, {75, 75}, {25, 75}};
        return WmfWriter()
            .redFill()
            .setPolyFillMode(mode)
            .polyPolygon({outer, inner})
            .file(QRect(0, 0, 100, 100), 96);
    };
    // Under mode 1 the point (10, 50) in the ring is red while the centre (50, 50) is a hole.
    QTest::newRow("alternate fill leaves a hole")
        << nested(1) << QSize(100, 100) << QPoint(10, 50) << red << QPoint(50, 50);
    // Under mode 2 the centre is filled too, so there is no clear point to check.
    QTest::newRow("winding fill covers it")
        << nested(2) << QSize(100, 100) << QPoint(50, 50) << red << QPoint(-1, -1);
    // A pie from the right-hand radial counter-clockwise to the top one is
    // the upper right quarter.
    QTest::newRow("pie quarter") << WmfWriter()
                                        .redFill()
                                        .pie(QRect(0, 0, 100, 100), QPoint(100, 50), QPoint(50, 0))
                                        .file(QRect(0, 0, 100, 100), 96)
                                 << QSize(100, 100) << QPoint(65, 35) << red << QPoint(35, 65);
    // The 2 x 1 bitmap, blue then red, is stretched over the whole 100 x 100 picture, so the right
    // half at (75, 50) is red and nothing is left clear.
    QTest::newRow("StretchDIB stretches its bitmap")
        << WmfWriter()
               .stretchDib(QRect(0, 0, 100, 100), QRect(0, 0, 2, 1), packedRow({blue, red}))
               .file(QRect(0, 0, 100, 100), 96)
        << QSize(100, 100) << QPoint(75, 50) << red << QPoint(-1, -1);
    // Without a bitmap the record is a fill by the brush; its destination
    // comes after a reserved word.
    QTest::newRow("DibBitBlt without a bitmap fills its destination")
        << WmfWriter()
               .redFill()
               .dibBitBltWithoutBitmap(QRect(50, 0, 50, 100), WmfWriter::kPatCopy)
               .file(QRect(0, 0, 100, 100), 96)
        << QSize(100, 100) << QPoint(75, 50) << red << QPoint(25, 50);
}

void WmfTest::drawsWhereExpected() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(QPoint, filled);
    QFETCH(QRgb, colour);
    QFETCH(QPoint, empty);

    // Converted to ARGB so that both the colour and the alpha of a pixel can be compared.
    const QImage image = argb(formats::decodePicture(file).image());
    QVERIFY2(qAbs(image.width() - size.width()) <= 2 && qAbs(image.height() - size.height()) <= 2,
             qPrintable(QString("%1 x %2").arg(image.width()).arg(image.height())));
    QCOMPARE(image.pixel(filled), colour);
    // The sentinel (-1, -1) skips this check; otherwise the point must have alpha 0, not merely
    // another colour.
    if (empty != QPoint(-1, -1))
        QCOMPARE(qAlpha(image.pixel(empty)), 0);
}

void WmfTest::rendersAtTheSizeAskedFor_data() {
    QTest::addColumn<QSize>("renderSize");
    QTest::addColumn<QSize>("size");

    // A null size asks for nothing, so the picture keeps its own 96 x 48 from the placeable
    // bounds.
    QTest::newRow("its own size") << QSize() << QSize(96, 48);
    QTest::newRow("larger") << QSize(300, 150) << QSize(300, 150);
    QTest::newRow("smaller, other proportions") << QSize(40, 60) << QSize(40, 60);
    // A side of zero counts as no request at all, not as a squashed picture.
    QTest::newRow("a side of zero: its own size") << QSize(0, 60) << QSize(96, 48);
    // 8192 x 4096 is cut to 2048 x 1024, a quarter each way, the same 2048 ceiling the hostile
    // files are held to.
    QTest::newRow("beyond the cap") << QSize(8192, 4096) << QSize(2048, 1024);
}

void WmfTest::rendersAtTheSizeAskedFor() {
    QFETCH(QSize, renderSize);
    QFETCH(QSize, size);

    // Red over the left half, nothing over the right.
    const QByteArray file =
        WmfWriter().redFill().rectangle(0, 0, 720, 720).file(QRect(0, 0, 1440, 720));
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

void WmfTest::textFollowsAlignment_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("escapement");
    QTest::addColumn<QRect>("within");  // where every drawn pixel must lie
    // The picture's own size is fixed at 400 x 200 by the window, and each row bounds where the
    // glyph pixels may fall.
    QTest::addColumn<bool>("upright");  // wider than tall

    // The text starts at (200, 100) of a 400 x 200 picture.
    QTest::newRow("left top") << 0 << 0 << QRect(QPoint(198, 98), QPoint(399, 199)) << true;
    // With right and bottom alignment the text ends at its reference point, so it lies up and to
    // the left of (200, 100), with two pixels of slack.
    QTest::newRow("right bottom") << (2 | 8) << 0 << QRect(QPoint(0, 0), QPoint(202, 102)) << true;
    QTest::newRow("centre baseline")
        << (6 | 24) << 0 << QRect(QPoint(100, 50), QPoint(300, 115)) << true;
    // With baseline alignment and an escapement of 900 the line runs upward from the reference
    // point, so it is taller than wide and lies above row 102.
    QTest::newRow("rising at 90 degrees")
        << 24 << 900 << QRect(QPoint(140, 0), QPoint(215, 102)) << false;
}

void WmfTest::textFollowsAlignment() {
    QFETCH(int, align);
    QFETCH(int, escapement);
    QFETCH(QRect, within);
    QFETCH(bool, upright);

    // The transparent background means only glyph pixels are drawn, so the drawn bounds measure
    // the text and not a filled box behind it.
    const QByteArray file = WmfWriter()
                                .setWindowExt(400, 200)
                                .createFontIndirect(-40, escapement, "Liberation Sans")
                                .selectObject(0)
                                .setBkMode(1)  // transparent
                                .setTextAlign(align)
                                .textOut(QPoint(200, 100), "HHHH")
                                .file();
    const QImage image = formats::decodePicture(file).image();
    QCOMPARE(image.size(), QSize(400, 200));
    const QRect drawn = drawnBounds(image);
    // A bounding box under 21 pixels wide is taken as no text at all, before the position is
    // judged.
    QVERIFY2(drawn.width() > 20, "no text was drawn");
    QVERIFY2(within.contains(drawn), qPrintable(QString("text at %1,%2 %3x%4")
                                                    .arg(drawn.x())
                                                    .arg(drawn.y())
                                                    .arg(drawn.width())
                                                    .arg(drawn.height())));
    QCOMPARE(drawn.width() > drawn.height(), upright);
}

// Ten bytes that begin as a placeable header and end there must fail as BadData rather than yield
// an empty picture.
void WmfTest::rejectsCutShortHeader() {
    const auto failure = decodeFailure(bytes({0xd7, 0xcd, 0xc6, 0x9a, 0, 0, 0, 0, 0, 0}));
    QVERIFY2(failure, "a placeable header alone decoded");
    QCOMPARE(failure->kind(), FailureKind::BadData);
    QVERIFY(std::string(failure->what()).size() > 0);
}

void WmfTest::hostileFilesEndWithinTheirBudget_data() {
    QTest::addColumn<QByteArray>("file");
    // Whether the file asks for more painting than its budget allows, so
    // that the rest of it is left undrawn.
    QTest::addColumn<bool>("exhausts");

    const QRect frame(0, 0, 2000, 2000);
    QByteArray longRecord = WmfWriter().redFill().rectangle(0, 0, 9, 9).file(frame);
    // The first record's size byte is set to 255 words, far more than the remaining file holds.
    longRecord[WmfWriter::kFirstRecordAfterPlaceable] = char(0xff);  // 255 words
    QTest::newRow("record longer than the file") << longRecord << false;
    QTest::newRow("polygon claiming 32767 points")
        << WmfWriter().redFill().polygon({{1, 2}, {3, 4}}, 32767).file(frame) << false;
    QTest::newRow("polypolygon claiming 65535 polygons")
        << WmfWriter().redFill().polyPolygon(65535, {65535, 65535}, {}).file(frame) << false;
    // Five thousand saves, then restores and object numbers no table holds; none of this may fail
    // the decode.
    WmfWriter deep;
    for (int i = 0; i < 5000; ++i)
        deep.saveDc();
    deep.restoreDc(5000).restoreDc(-32768).selectObject(65535).deleteObject(65535);
    QTest::newRow("saved states and objects out of range") << deep.file(frame) << false;
    QTest::newRow("extents scaled by a million") << WmfWriter()
                                                        .setWindowExt(1, 1)
                                                        .scaleWindowExt(32767, 1, 32767, 1)
                                                        .redFill()
                                                        .rectangle(-32768, -32768, 32767, 32767)
                                                        .file(frame)
                                                 << false;
    // The header claims 16384 x 16384 pixels at 24 bits but only four bytes of pixel data follow.
    const QByteArray bigDib =
        packedBitmap({40, 16384, 16384, 24, kBitmapRgb, {}, QByteArray(4, 1)});
    // Its pixels are charged to the budget before it is decoded, and are more
    // than the whole budget.
    QTest::newRow("bitmap claiming 16384 square")
        << WmfWriter().stretchDib(QRect(0, 0, 9, 9), QRect(0, 0, 1, 1), bigDib).file(frame) << true;
    // Each of the thirty thousand ellipses covers the whole 2000 x 2000 frame, so the painting
    // runs out of budget before the last one.
    WmfWriter busy;
    busy.redFill();
    for (int i = 0; i < 30000; ++i)
        busy.ellipse(0, 0, 2000, 2000);
    QTest::newRow("thirty thousand full-size ellipses") << busy.file(frame, 96) << true;
    QTest::newRow("font 32768 units high") << WmfWriter()
                                                  .createFontIndirect(-32768, 0, "Liberation Sans")
                                                  .selectObject(0)
                                                  .textOut(QPoint(0, 0), "Hi")
                                                  .file(frame, 96)
                                           << false;
}

void WmfTest::hostileFilesEndWithinTheirBudget() {
    QFETCH(QByteArray, file);
    QFETCH(bool, exhausts);

    formats::picture::metafile::RenderCost cost;
    // Decoded directly rather than through decodePicture so that the cost counters can be read
    // afterwards.
    const auto image = formats::picture::wmf::decode(file, QSize(), &cost);
    // A hostile file must still give a picture; when it does not, the decoder's reason becomes the
    // failure message.
    QVERIFY2(image, qPrintable(image ? QString() : image.error().reason));
    QVERIFY(!image->isNull());
    QVERIFY(image->width() <= 2048 && image->height() <= 2048);
    // The painting stopped within its budget: the work bounds the time.
    QVERIFY(cost.budget > 0);
    QVERIFY2(cost.workDone <= cost.budget,
             qPrintable(QString("%1 of %2").arg(cost.workDone).arg(cost.budget)));
    // Only the rows marked as exhausting may stop early; the others must be fully drawn within
    // budget.
    QCOMPARE(cost.exhausted, exhausts);
}

void WmfTest::judgesSizesBeforeAllocating_data() {
    QTest::addColumn<QByteArray>("file");

    // Counts a small file claims but does not back: memory may only follow
    // what the file holds.
    const QRect frame(0, 0, 100, 100);
    // The header asks for 65535 object slots while the file creates a single brush.
    QTest::newRow("header declaring 65535 objects")
        << WmfWriter().declareObjects(65535).redFill().rectangle(0, 0, 50, 50).file(frame, 96);
    // The record claims 65535 polygons but holds none of their point counts.
    QTest::newRow("polypolygon claiming 65535 polygons without their counts")
        << WmfWriter().redFill().polyPolygon(65535, {}, {}).file(frame, 96);
}

void WmfTest::judgesSizesBeforeAllocating() {
    REQUIRE_ALLOCATION_WATCH();
    QFETCH(QByteArray, file);

    const WatchedDecode decoded = watchedDecode(file);
    // Unlike the icon test of the same name, these files must decode; only the memory spent on
    // them is judged.
    QVERIFY2(!decoded.failure, decoded.failure ? decoded.failure->what() : "");
    // The peak of the whole decode must stay under a megabyte, however large the claimed counts.
    QVERIFY2(decoded.peakBytes < kMegabyte,
             qPrintable(QString("%1 bytes allocated").arg(decoded.peakBytes)));
}

void WmfTest::corpusFilesDraw() {
    REQUIRE_CORPUS(corpus);

    int files = 0;
    QStringList problems;
    QDirIterator it(QDir(corpus).filePath("wmf"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Notes that sit beside the sample files are skipped and not counted.
        if (path.endsWith(".md"))
            continue;
        ++files;
        const auto image = tryLoad(path);
        // Every problem is gathered and reported together, so one run names every failing sample.
        if (!image)
            problems << "refused: " + path;
        else if (drawnBounds(*image).isEmpty())
            problems << "drew nothing: " + path;
    }
    // Fewer than six files would mean the corpus is missing or misplaced, not that it passed.
    QVERIFY(files > 5);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    // Placeable bounds at their units per inch, at 96 pixels per inch.
    QCOMPARE(platform::LoadPicture(corpus + "/wmf/pillow/drawing.wmf").size(), QSize(110, 110));
}

QTEST_MAIN(WmfTest)
#include "test_wmf.moc"
