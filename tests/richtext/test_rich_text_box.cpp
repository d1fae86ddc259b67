/*
 * Checks RTF read by readRtf and turned into a QTextDocument by toTextDocument: the plain text,
 * paragraph alignment, character formats and embedded pictures with their shown sizes. It also
 * checks that RichTextBox loads files by full or relative name, keeps its old content when a load
 * throws Failure, and shows a colour value with red in the low byte as its viewport background.
 * Helpers build a document owned by a caller's QObject, find the first fragment holding some text,
 * collect the image formats, and encode a 4 by 2 sample picture. The metafile test reads a public
 * sample corpus named by TOLVANE_CORPUS.
 */
#include "Requirement.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/richtext/RichTextBox.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

using namespace platform;
using namespace formats::rtf;

namespace {

// The test files lie in the rtf folder under the TOLVANE_TEST_DATA environment variable.
QString dataFolder() {
    return qEnvironmentVariable("TOLVANE_TEST_DATA") + "/rtf";
}

// The expected plain text of hello.rtf. The two paragraphs are joined by \n, and the accented
// letter is decoded from UTF-8 source bytes.
const QString kHelloText = QString::fromUtf8("Welcome\nA bold word, a red one and café in Times.");

// A failed read ends the whole test run through qFatal. It does not fail just one test. The
// document belongs to parent, so the caller's stack QObject deletes it.
QTextDocument* build(const QByteArray& rtf, QObject* parent) {
    const auto parsed = readRtf(rtf);
    if (!parsed)
        qFatal("not read as RTF");
    auto* document = new QTextDocument(parent);
    toTextDocument(*parsed, *document);
    return document;
}

// The first fragment whose text contains `text`.
QTextFragment fragment(const QTextDocument& document, const QString& text) {
    // Walks blocks in order and fragments within each block. If no fragment matches, it returns a
    // default QTextFragment, so the format checks made on it fail.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment();
        }
    }
    return {};
}

// Every picture in the document is a fragment whose character format is an image format. They are
// collected in document order.
QList<QTextImageFormat> images(const QTextDocument& document) {
    QList<QTextImageFormat> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                found.append(format.toImageFormat());
        }
    }
    return found;
}

// QBuffer lets QImage::save write straight into the byte array. The result of save is not checked.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 4x2 picture, red on the left half and blue on the right.
QImage sample() {
    // Columns 0 and 1 are red and columns 2 and 3 are blue, which is why pictures() expects red at
    // (0, 0) and blue at (3, 1).
    QImage image(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    }
    return image;
}

}  // namespace

class TestRichTextBox : public QObject {
    Q_OBJECT

private slots:
    // loadFileByRelativeName changes the current drive and folder, so the disk state is reset
    // after each test.
    void cleanup() { disk::reset(); }

    void formats();
    void pictures_data();
    void pictures();
    void loadFile();
    void loadFileByRelativeName();
    void loadFileFailureKeepsContent_data();
    void loadFileFailureKeepsContent();
    void backColour();
    void metafilePicturesFromOtherWriters_data();
    void metafilePicturesFromOtherWriters();
};

void TestRichTextBox::formats() {
    QObject owner;
    // \fs40 is in half points, so "Big" is 20 points. Colour entry 1 is green 128, so \cf1 is
    // green. \qc centres the first paragraph and \pard sets the second back to left alignment.
    const QTextDocument* document =
        build(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl;\red0\green128\blue0;})"
              R"(\qc\fs40 Big\par\pard{\b bold}{\i slanted}{\ul under}{\strike struck}{\cf1 green})"
              R"({\f1 fixed}\line next\tab end})",
              &owner);
    QCOMPARE(document->toPlainText(), "Big\nboldslantedunderstruckgreenfixed\nnext\tend");
    QCOMPARE(document->begin().blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(document->begin().next().blockFormat().alignment(), Qt::AlignLeft);

    QCOMPARE(fragment(*document, "Big").charFormat().fontPointSize(), 20.0);
    QCOMPARE(fragment(*document, "Big").charFormat().fontFamilies().toStringList(),
             QStringList{"Arial"});
    QCOMPARE(fragment(*document, "bold").charFormat().fontWeight(), QFont::Bold);
    // Each brace group ends its own property: "slanted" comes after the bold group closes, so it
    // is not bold.
    QCOMPARE(fragment(*document, "slanted").charFormat().fontWeight(), QFont::Normal);
    QVERIFY(fragment(*document, "slanted").charFormat().fontItalic());
    QVERIFY(fragment(*document, "under").charFormat().fontUnderline());
    QVERIFY(fragment(*document, "struck").charFormat().fontStrikeOut());
    QCOMPARE(fragment(*document, "green").charFormat().foreground().color(), QColor(0, 128, 0));
    QCOMPARE(fragment(*document, "fixed").charFormat().fontFamilies().toStringList(),
             QStringList{"Courier New"});
    // The line break stays inside the paragraph.
    QCOMPARE(document->blockCount(), 2);
}

void TestRichTextBox::pictures_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSize>("shownSize");
    QTest::addColumn<bool>("exactColours");

    // Picture data in \pict is written as hex. For the device-independent row, the 14-byte BMP
    // file header is cut off so the data starts at the bitmap's info header.
    const QByteArray png = encoded(sample(), "PNG").toHex();
    const QByteArray dib = encoded(sample(), "BMP").mid(14).toHex();
    const QByteArray jpeg = encoded(sample(), "JPEG").toHex();

    QTest::newRow("png at its own size")
        << "{\\rtf1{\\pict\\pngblip\\picw4\\pich2 " + png + "}}" << QSize(4, 2) << true;
    // Goal sizes are in twips, at 15 twips a pixel: 600 by 300 twips shows as 40 by 20 pixels.
    QTest::newRow("png at goal size")
        << "{\\rtf1{\\pict\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300 " + png + "}}"
        << QSize(40, 20) << true;
    // Scaling is applied to the goal size: 600 twips at 50 percent is 300 twips, or 20 pixels, and
    // 300 twips at 200 percent is 600 twips, or 40 pixels.
    QTest::newRow("png scaled")
        << "{\\rtf1{\\pict\\pngblip\\picwgoal600\\pichgoal300\\picscalex50\\picscaley200 " + png +
               "}}"
        << QSize(20, 40) << true;
    // JPEG is lossy, so only the sizes are checked and the colours are not.
    QTest::newRow("jpeg") << "{\\rtf1{\\pict\\jpegblip\\picw4\\pich2 " + jpeg + "}}" << QSize(4, 2)
                          << false;
    // A goal of 60 by 30 twips is 4 by 2 pixels, the picture's own size.
    QTest::newRow("device-independent bitmap")
        << "{\\rtf1{\\pict\\dibitmap0\\picw4\\pich2\\picwgoal60\\pichgoal30 " + dib + "}}"
        << QSize(4, 2) << true;
    // Two rows of a 4-pixel 24-bit device bitmap, padded to 12 bytes; blue,
    // green, red order.
    QTest::newRow("device-dependent bitmap, 24 bits")
        << QByteArray(
               "{\\rtf1{\\pict\\wbitmap0\\picw4\\pich2\\wbmbitspixel24\\wbmwidthbytes12 "
               "0000ff0000ffff0000ff0000 0000ff0000ffff0000ff0000}}")
        << QSize(4, 2) << true;
}

void TestRichTextBox::pictures() {
    QFETCH(QByteArray, rtf);
    QFETCH(QSize, shownSize);
    QFETCH(bool, exactColours);

    QObject owner;
    const QTextDocument* document = build(rtf, &owner);
    const QList<QTextImageFormat> found = images(*document);
    // The shown size comes from the image format. The stored image keeps its 4 by 2 pixels
    // whatever size it is shown at.
    QCOMPARE(found.size(), 1);
    QCOMPARE(QSizeF(found[0].width(), found[0].height()), QSizeF(shownSize));
    // The decoded picture is kept as a document resource under the name held in its image format.
    const QImage image =
        document->resource(QTextDocument::ImageResource, QUrl(found[0].name())).value<QImage>();
    QCOMPARE(image.size(), QSize(4, 2));
    if (exactColours) {
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(255, 0, 0));
        QCOMPARE(QColor(image.pixel(3, 1)), QColor(0, 0, 255));
    }
}

void TestRichTextBox::loadFile() {
    RichTextBox box;
    QVERIFY(box.isReadOnly());
    box.LoadFile(dataFolder() + "/hello.rtf");
    QCOMPARE(box.Text(), kHelloText);
    QCOMPARE(fragment(*box.document(), "bold").charFormat().fontWeight(), QFont::Bold);
    QCOMPARE(box.document()->begin().blockFormat().alignment(), Qt::AlignHCenter);

    // A second load replaces the content rather than adding to it.
    box.LoadFile(dataFolder() + "/hello.rtf");
    QCOMPARE(box.Text(), kHelloText);
}

void TestRichTextBox::loadFileByRelativeName() {
    // A relative name is resolved against the disk module's current drive and folder, and both are
    // set to the data folder here.
    disk::changeDrive(dataFolder());
    disk::changeFolder(dataFolder());
    RichTextBox box;
    box.LoadFile("hello.rtf");
    QCOMPARE(box.Text(), kHelloText);
}

void TestRichTextBox::loadFileFailureKeepsContent_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fileType");
    QTest::newRow("missing file") << dataFolder() + "/no-such-file.rtf" << 0;
    QTest::newRow("not RTF") << dataFolder() + "/not-rtf.rtf" << 0;
    QTest::newRow("a folder") << dataFolder() << 0;
    // A valid file with file type 2 must throw just as the bad files do with type 0.
    QTest::newRow("unsupported file type") << dataFolder() + "/hello.rtf" << 2;
}

void TestRichTextBox::loadFileFailureKeepsContent() {
    QFETCH(QString, file);
    QFETCH(int, fileType);
    RichTextBox box;
    box.LoadFile(dataFolder() + "/hello.rtf");
    // The box already holds hello.rtf. After the throw, its text and bold format are unchanged, so
    // content is replaced only when a load succeeds.
    QVERIFY_THROWS_EXCEPTION(Failure, box.LoadFile(file, fileType));
    QCOMPARE(box.Text(), kHelloText);
    QCOMPARE(fragment(*box.document(), "bold").charFormat().fontWeight(), QFont::Bold);
}

void TestRichTextBox::backColour() {
    RichTextBox box;
    box.setBackColor(0x00FF8000);  // Red in the low byte: this is blue 255, green 128.
    // backColor gives back the raw value as it was set.
    QCOMPARE(box.backColor(), 0x00FF8000u);
    QCOMPARE(box.viewport()->palette().color(box.viewport()->backgroundRole()),
             QColor(0, 128, 255));
    // The viewport must fill its own background, or the palette colour would not be painted.
    QVERIFY(box.viewport()->autoFillBackground());
}

void TestRichTextBox::metafilePicturesFromOtherWriters_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pictures");
    // Paths are relative to the corpus folder. The counts are the least number of pictures
    // expected, since the check uses >=.
    QTest::newRow("Windows metafile") << "rtf/rtfjs/wmf-source.rtf" << 1;
    QTest::newRow("Windows and enhanced metafiles") << "rtf/rtfjs/wmf-and-emf-source.rtf" << 2;
}

// Word processors store drawings as metafiles: each shows as a rendered
// picture at its goal size, with something drawn in it.
void TestRichTextBox::metafilePicturesFromOtherWriters() {
    QFETCH(QString, file);
    QFETCH(int, pictures);
    const QString corpus = qEnvironmentVariable("TOLVANE_CORPUS");
    REQUIRE_HERE(QFileInfo::exists(corpus),
                 QStringLiteral("the public sample files (TOLVANE_CORPUS)"));
    RichTextBox box;
    box.LoadFile(corpus + "/" + file);
    const QList<QTextImageFormat> shown = images(*box.document());
    // On failure, the message gives the number of pictures found.
    QVERIFY2(shown.size() >= pictures, qPrintable(QString::number(shown.size())));
    for (const QTextImageFormat& format : shown) {
        const QImage image = box.document()
                                 ->resource(QTextDocument::ImageResource, QUrl(format.name()))
                                 .value<QImage>();
        QVERIFY(!image.isNull());
        QVERIFY(format.width() >= 1 && format.height() >= 1);
        bool drawn = false;
        // Samples every second pixel on both axes and stops at the first one with any alpha. A
        // picture rendered fully transparent counts as having nothing drawn.
        for (int y = 0; y < image.height() && !drawn; y += 2)
            for (int x = 0; x < image.width() && !drawn; x += 2)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(drawn);
    }
}
QTEST_MAIN(TestRichTextBox)
#include "test_rich_text_box.moc"
