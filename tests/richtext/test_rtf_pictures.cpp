/*
 * Checks that pictures embedded in RTF are decoded into images and placed in the built
 * QTextDocument at the right size. Each test wraps hand-made picture bytes in a small RTF string
 * with pictureRtf. The bytes are a PNG, a JPEG, a packed bitmap, device bitmap rows or a bare
 * metafile. The test reads the string with read(), decodes the RtfPicture directly with
 * decodeRtfPicture, then builds a QTextDocument with toTextDocument, where shownPictures collects
 * each image resource and its page size. Bad pictures must be refused with a BadData reason while
 * the text around them still shows, and further tests check metafiles drawn at their shown size
 * and the memory budgets across several large pictures.
 */
#include "Requirement.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QtTest>

using namespace formats::rtf;

namespace {

// Stops the whole run with qFatal instead of failing one test, because every row here, including
// the refused pictures, expects the RTF itself to be read. The message shows only the first 80
// bytes.
RtfDocument read(const QByteArray& rtf) {
    auto document = readRtf(rtf);
    if (!document)
        qFatal("not read as RTF: %s", rtf.left(80).constData());
    // Moves the document out of the result rather than copying it.
    return std::move(document).value();
}

// Writes each value as a little-endian 16-bit word, low byte first: 0x020B becomes the bytes 0x0B,
// 0x02. Bits above the sixteenth are dropped, so larger values must be split by the caller.
void appendWords(QByteArray& out, std::initializer_list<int> words) {
    for (int word : words) {
        out.append(static_cast<char>(word & 0xFF));
        out.append(static_cast<char>((word >> 8) & 0xFF));
    }
}

// A bare Windows metafile (no placeable header): a window of 100 x 50
// units, all of it filled red by a rectangle without an outline. Records are
// written as their 16-bit words: size (two words), function, parameters.
QByteArray redMetafile() {
    QByteArray records;
    appendWords(records, {5, 0, 0x020B, 0, 0});             // SetWindowOrg 0, 0
    appendWords(records, {5, 0, 0x020C, 50, 100});          // SetWindowExt 100 x 50
    appendWords(records, {8, 0, 0x02FA, 5, 0, 0, 0, 0});    // CreatePenIndirect, no pen
    appendWords(records, {4, 0, 0x012D, 0});                // SelectObject 0
    appendWords(records, {7, 0, 0x02FC, 0, 0x00FF, 0, 0});  // CreateBrushIndirect, red
    appendWords(records, {4, 0, 0x012D, 1});                // SelectObject 1
    appendWords(records, {7, 0, 0x041B, 50, 100, 0, 0});    // Rectangle 0, 0, 100, 50
    appendWords(records, {3, 0, 0});                        // EOF
    QByteArray file;
    // The header is nine words, and the records add 5 + 5 + 8 + 4 + 7 + 4 + 7 + 3 = 43, so words
    // is 52. It is written below as a low and a high 16-bit half.
    const int words = 9 + static_cast<int>(records.size() / 2);
    appendWords(file, {1, 9, 0x0300, words & 0xFFFF, words >> 16, 2, 0, 0, 0});
    return file + records;
}

// QImage::save returns false for a format it cannot write, and the buffer then stays empty.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 3 x 2 picture: red, green, blue over white, black, grey.
QImage testCard() {
    // Pixel i goes to column i % 3, row i / 3, so blue is at (2, 0) and black at (1, 1), the
    // points the rows below probe.
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0),     qRgb(0, 255, 0), qRgb(0, 0, 255),
                            qRgb(255, 255, 255), qRgb(0, 0, 0),   qRgb(128, 128, 128)};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);
    return image;
}

// The test card as a packed device-independent bitmap: BITMAPINFOHEADER and
// 24-bit rows, bottom row first, each padded to four bytes.
QByteArray testCardDib() {
    QByteArray dib;
    appendWords(dib, {40, 0, 3, 0, 2, 0, 1, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const QImage card = testCard();
    // Three pixels of three bytes make nine bytes a row, and the three zero bytes round each row
    // up to twelve.
    for (int y = 1; y >= 0; --y) {
        for (int x = 0; x < 3; ++x) {
            const QRgb c = card.pixel(x, y);
            // Bytes go blue, green, red in each pixel, the reverse of RGB.
            dib.append(static_cast<char>(qBlue(c)));
            dib.append(static_cast<char>(qGreen(c)));
            dib.append(static_cast<char>(qRed(c)));
        }
        dib.append(3, '\0');
    }
    return dib;
}

// The test card as a device bitmap's rows, top row first, `bits` per pixel
// (24 or 32), each row `stride` bytes.
QByteArray testCardRows(int bits, int stride) {
    QByteArray rows;
    const QImage card = testCard();
    for (int y = 0; y < 2; ++y) {
        QByteArray row;
        for (int x = 0; x < 3; ++x) {
            const QRgb c = card.pixel(x, y);
            row.append(static_cast<char>(qBlue(c)));
            row.append(static_cast<char>(qGreen(c)));
            row.append(static_cast<char>(qRed(c)));
            if (bits == 32)
                row.append('\x7f');
        }
        rows += row.leftJustified(stride, '\0');
    }
    return rows;
}

// The picture's control words come first and then a space before the hex data. The words "before"
// and "after" around the group let each test check that the text on both sides survives.
QByteArray pictureRtf(const QByteArray& words, const QByteArray& data) {
    return "{\\rtf1 before{\\pict" + words + " " + data.toHex() + "}after}";
}

// The pictures a built document shows: each image's resource and its size
// on the page.
struct Shown {
    QImage image;
    QSize size;
};

// Walks every block and every fragment, and keeps only fragments with an image format. The image
// comes from the document resource named in the format, and the size from the format's width and
// height, rounded to whole pixels.
QList<Shown> shownPictures(QTextDocument& document) {
    QList<Shown> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            pictures.append({document.resource(QTextDocument::ImageResource, QUrl(image.name()))
                                 .value<QImage>(),
                             QSize(qRound(image.width()), qRound(image.height()))});
        }
    }
    return pictures;
}

// Returns an empty path when TOLVANE_CORPUS is unset, which the test treats as the corpus being
// absent.
QString corpusFile(const QString& name) {
    const QString corpus = qEnvironmentVariable("TOLVANE_CORPUS");
    return corpus.isEmpty() ? QString() : corpus + "/rtf/rtfjs/" + name;
}

}  // namespace

class TestRtfPictures : public QObject {
    Q_OBJECT

private slots:
    void everyKindThroughTheLoader_data();
    void everyKindThroughTheLoader();
    void refused_data();
    void refused();
    void metafilesAtTheirShownSize();
    void fortyMetafilesOfAnInfoBox();
    void budgets();
};

void TestRtfPictures::everyKindThroughTheLoader_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QRgb>("colour");

    const QRgb blue = qRgb(0, 0, 255);
    // The PNG is lossless, so the blue pixel at (2, 0) must come back exactly.
    QTest::newRow("png") << pictureRtf("\\pngblip", encoded(testCard(), "PNG")) << QSize(3, 2)
                         << QPoint(2, 0) << blue;
    // The JPEG is encoded from an image whose pixels were never set and is lossy, so the probe
    // (-1, -1) turns the pixel check off and only the size is compared.
    QTest::newRow("jpeg") << pictureRtf("\\jpegblip",
                                        encoded(QImage(16, 8, QImage::Format_RGB32), "JPEG"))
                          << QSize(16, 8) << QPoint(-1, -1) << QRgb(0);
    QTest::newRow("device-independent bitmap")
        << pictureRtf("\\dibitmap0\\picw3\\pich2", testCardDib()) << QSize(3, 2) << QPoint(2, 0)
        << blue;
    // Nine bytes of pixels round up to a 10-byte row, the next even length, and black is expected
    // at (1, 1).
    QTest::newRow("device bitmap, 24 bits, word-aligned rows")
        << pictureRtf("\\wbitmap0\\picw3\\pich2\\wbmbitspixel24", testCardRows(24, 10))
        << QSize(3, 2) << QPoint(1, 1) << qRgb(0, 0, 0);
    // \wbmwidthbytes16 states the 16-byte stride that testCardRows pads each row to.
    QTest::newRow("device bitmap, 32 bits, padded rows")
        << pictureRtf("\\wbitmap0\\picw3\\pich2\\wbmbitspixel32\\wbmwidthbytes16",
                      testCardRows(32, 16))
        << QSize(3, 2) << QPoint(2, 0) << blue;
    // Ten pixels a row: two bytes of bits, which are already word-aligned.
    QTest::newRow("device bitmap, monochrome")
        << pictureRtf("\\wbitmap0\\picw10\\pich2\\wbmbitspixel1", QByteArray::fromHex("80000040"))
        << QSize(10, 2) << QPoint(0, 0) << qRgb(255, 255, 255);
    // The decoded size is expected to be the metafile's own 100 x 50 window, with red at its
    // centre.
    QTest::newRow("windows metafile")
        << pictureRtf("\\wmetafile8\\picw2646\\pich1323", redMetafile()) << QSize(100, 50)
        << QPoint(50, 25) << qRgb(255, 0, 0);
}

void TestRtfPictures::everyKindThroughTheLoader() {
    QFETCH(QByteArray, rtf);
    QFETCH(QSize, size);
    QFETCH(QPoint, probe);
    QFETCH(QRgb, colour);

    const RtfDocument document = read(rtf);
    QCOMPARE(document.pictures.size(), 1);
    const formats::Result<QImage> image = decodeRtfPicture(document.pictures.first());
    // The reason is read only when decoding failed, so error() is never called on a result that
    // holds a value.
    QVERIFY2(image.hasValue(), image ? "" : qPrintable(image.error().reason));
    QCOMPARE(image->size(), size);
    // OR-ing in 0xFF000000 forces full alpha, so a pixel is compared by its colour alone.
    if (probe.x() >= 0)
        QCOMPARE(image->pixel(probe) | 0xFF000000, colour);

    QTextDocument shown;
    toTextDocument(document, shown);
    const QList<Shown> pictures = shownPictures(shown);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first().size, size);
    // The picture stands in the plain text as an object replacement character, so it is removed
    // before comparing.
    QCOMPARE(shown.toPlainText().remove(QChar::ObjectReplacementCharacter), "beforeafter");
}

// Each row must still read as RTF, and only its picture must be refused.
void TestRtfPictures::refused_data() {
    QTest::addColumn<QByteArray>("rtf");

    QTest::newRow("a kind the reader does not know")
        << pictureRtf("\\macpict\\picw2\\pich2", QByteArray(16, '\x11'));
    QTest::newRow("device bitmap of a palette depth")
        << pictureRtf("\\wbitmap0\\picw2\\pich2\\wbmbitspixel8", QByteArray(8, '\x01'));
    QTest::newRow("device bitmap cut short")
        << pictureRtf("\\wbitmap0\\picw3\\pich2\\wbmbitspixel24", testCardRows(24, 10).left(15));
    QTest::newRow("device bitmap rows narrower than its width") << pictureRtf(
        "\\wbitmap0\\picw100\\pich1\\wbmbitspixel24\\wbmwidthbytes3", QByteArray(300, '\x01'));
    // Dimensions of 2147483647 pixels with two bytes of data must be refused, not allocated.
    QTest::newRow("device bitmap far too large")
        << pictureRtf("\\wbitmap0\\picw2147483647\\pich2147483647\\wbmbitspixel1", "ab");
    QTest::newRow("bitmap header larger than its data")
        << pictureRtf("\\dibitmap0", testCardDib().left(30));
    QTest::newRow("png that is a bitmap") << pictureRtf("\\pngblip", testCardDib());
    QTest::newRow("jpeg cut short")
        << pictureRtf("\\jpegblip", encoded(QImage(16, 8, QImage::Format_RGB32), "JPEG").left(40));
    QTest::newRow("metafile cut short") << pictureRtf("\\wmetafile8", redMetafile().left(30));
    // \bin99999 claims far more raw bytes than follow, so the picture and the rest of the group
    // run past the end.
    QTest::newRow("binary data past the end of the document")
        << QByteArray("{\\rtf1 before{\\pict\\pngblip\\bin99999 \x89PNG}after}");
}

void TestRtfPictures::refused() {
    QFETCH(QByteArray, rtf);
    const RtfDocument document = read(rtf);
    // A row may keep no picture at all, as the \bin row may do, and then only the shown document
    // is checked.
    for (const RtfPicture& picture : document.pictures) {
        const formats::Result<QImage> image = decodeRtfPicture(picture);
        QVERIFY(!image.hasValue());
        QCOMPARE(image.error().kind, formats::FailureKind::BadData);
        QVERIFY(!image.error().reason.isEmpty());
    }
    // The document shows without the picture.
    QTextDocument shown;
    toTextDocument(document, shown);
    QCOMPARE(shownPictures(shown).size(), 0);
    // Only the start is checked, because a broken picture may take the text after it along.
    QVERIFY(shown.toPlainText().startsWith("before"));
}

// The twip sizes work out at 15 twips per pixel, and the 50 % scale then halves them.
void TestRtfPictures::metafilesAtTheirShownSize() {
    // 3000 x 1500 twips is 200 x 100 pixels; scaled to 50 % that is 100 x 50.
    const RtfDocument document =
        read(pictureRtf("\\wmetafile8\\picw2646\\pich1323\\picwgoal3000\\pichgoal1500"
                        "\\picscalex50\\picscaley50",
                        redMetafile()));
    const RtfPicture& picture = document.pictures.first();
    QCOMPARE(displaySize(picture), QSize(100, 50));
    // Passing a size makes the metafile render at that size instead of its own.
    const formats::Result<QImage> image = decodeRtfPicture(picture, QSize(100, 50));
    QVERIFY(image.hasValue());
    QCOMPARE(image->size(), QSize(100, 50));
    QCOMPARE(image->pixel(50, 25) | 0xFF000000, qRgb(255, 0, 0));

    // Shown much larger than the metafile's own size, it is rendered at that
    // size, not stretched from a small one.
    const RtfDocument large = read(
        pictureRtf("\\wmetafile8\\picw2646\\pich1323\\picwgoal15000\\pichgoal7500", redMetafile()));
    QTextDocument shown;
    toTextDocument(large, shown);
    const QList<Shown> pictures = shownPictures(shown);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first().size, QSize(1000, 500));
    QCOMPARE(pictures.first().image.size(), QSize(1000, 500));
}

void TestRtfPictures::fortyMetafilesOfAnInfoBox() {
    // 580 KB with 40 metafiles: each is rendered at the size it is shown,
    // not at up to 2048 pixels, so together they take a few megabytes.
    const QString path = corpusFile(QStringLiteral("wmf-source.rtf"));
    REQUIRE_HERE(!path.isEmpty() && QFile::exists(path),
                 QStringLiteral("the public corpus (TOLVANE_CORPUS)"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const RtfDocument document = read(file.readAll());
    QCOMPARE(document.pictures.size(), 40);
    QTextDocument shown;
    toTextDocument(document, shown);
    const QList<Shown> pictures = shownPictures(shown);
    QCOMPARE(pictures.size(), 40);
    // Sums the pixel bytes of all 40 images. Each image may be smaller than its shown size but
    // never larger, and the total must stay under 16 MB.
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QSize wanted = displaySize(document.pictures[i]);
        QCOMPARE(pictures[i].size, wanted);
        QVERIFY(pictures[i].image.width() <= wanted.width());
        QVERIFY(pictures[i].image.height() <= wanted.height());
        bytes += pictures[i].image.sizeInBytes();
    }
    QVERIFY2(bytes < qint64{16} * 1024 * 1024, qPrintable(QString::number(bytes)));
}

// 30000 twips at 15 twips per pixel is 2000 pixels, and 2000 x 2000 pixels of RGB32 is 16 MB. Four
// such pictures reach 64 MB, so the fifth is left out.
void TestRtfPictures::budgets() {
    // Five pictures of 2000 x 2000 pixels shown at that size: 16 MB each,
    // so the fifth would take the document past its 64 MB.
    const QByteArray large = encoded(QImage(2000, 2000, QImage::Format_RGB32), "PNG");
    QByteArray kept = "{\\rtf1 ";
    for (int i = 0; i < 5; ++i)
        kept += "{\\pict\\pngblip\\picwgoal30000\\pichgoal30000 " + large.toHex() + "}";
    kept += " end}";
    QTextDocument keptShown;
    toTextDocument(read(kept), keptShown);
    QCOMPARE(shownPictures(keptShown).size(), 4);
    // Text after the dropped picture must still show.
    QVERIFY(keptShown.toPlainText().endsWith("end"));

    // Five of 4000 x 4000 shown small: each is decoded whole (64 MB) before
    // it is scaled down, and the fifth would take the decoding past 256 MB.
    const QByteArray huge = encoded(QImage(4000, 4000, QImage::Format_RGB32), "PNG");
    QByteArray decoded = "{\\rtf1 ";
    for (int i = 0; i < 5; ++i)
        decoded += "{\\pict\\pngblip\\picwgoal600\\pichgoal600 " + huge.toHex() + "}";
    decoded += " end}";
    QTextDocument decodedShown;
    toTextDocument(read(decoded), decodedShown);
    const QList<Shown> pictures = shownPictures(decodedShown);
    QCOMPARE(pictures.size(), 4);
    QCOMPARE(pictures.first().image.size(), QSize(40, 40));
    QVERIFY(decodedShown.toPlainText().endsWith("end"));
}

QTEST_MAIN(TestRtfPictures)
#include "test_rtf_pictures.moc"
