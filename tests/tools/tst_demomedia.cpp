/*
 * Checks the demo media tool end to end: initTestCase writes the whole set once into a temporary
 * folder, and every other slot reads those files back through the platform picture loader, the
 * rich text box, or raw header bytes at fixed offsets. Data-driven slots take their rows from the
 * matching _data slot. The run-length row encoders and the RTF escaping are also checked directly
 * against hand-built byte strings. A last slot checks that writing into a path blocked by a plain
 * file throws.
 */
#include "BmpWriter.h"
#include "DemoMedia.h"
#include "DemoPictures.h"
#include "IcoWriter.h"
#include "RtfText.h"

#include "platform/controls/Appearance.h"
#include "platform/picture/LoadPicture.h"
#include "platform/richtext/RichTextBox.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Builds a byte string from small integers so that expected encodings can be written as numbers;
// each value is truncated to a char.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

// Returns the whole file, or an empty array if it cannot be opened, so the header checks that
// follow fail instead of the test crashing.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a little-endian 32-bit value at a byte offset; no bounds are checked, so the caller must
// keep offset + 4 within the data.
quint32 u32At(const QByteArray& data, int offset) {
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

// Pictures are compared in RGB32 so that a loader returning another pixel format or an alpha
// channel does not make equal pixels differ.
QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Lets TwipsRect travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(platform::TwipsRect)

class DemoMediaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void writesEveryFile();
    void picturesLoadAtTheirSize_data();
    void picturesLoadAtTheirSize();
    void picturesAreDistinct();
    void layoutsAreWhatTheyClaim_data();
    void layoutsAreWhatTheyClaim();
    void decodedPixelsMatchDrawing_data();
    void decodedPixelsMatchDrawing();
    void iconKeepsItsIconHeader();
    void rtfFilesAreRtf();
    void rtfTextsFitTheirBoxes_data();
    void rtfTextsFitTheirBoxes();
    void rleRowEncoding_data();
    void rleRowEncoding();
    void rtfEscapes_data();
    void rtfEscapes();
    void unwritableFolderFails();

private:
    // Holds every written file for the whole run and is removed with the test object.
    QTemporaryDir m_dir;
};

// QtTest runs this before any other slot, so every check below can rely on the files being there.
void DemoMediaTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    // A folder that does not exist yet: the tool makes it.
    demo::writeDemoMedia(m_dir.filePath("media/demo"));
}

void DemoMediaTest::writesEveryFile() {
    const QStringList names = demo::demoFileNames();
    // The list must hold exactly 21 names, and each file must then have a nonzero size; QFileInfo
    // reports 0 for a missing file.
    QCOMPARE(names.size(), 21);
    for (const QString& name : names)
        QVERIFY2(QFileInfo(m_dir.filePath("media/demo/" + name)).size() > 0, qPrintable(name));
}

void DemoMediaTest::picturesLoadAtTheirSize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Rows pix0 to pix6 all load at 320 x 240.
    for (int i = 0; i < 7; ++i)
        QTest::addRow("pix%d", i) << QString("pix%1.bmp").arg(i) << QSize(320, 240);
    // Icons hold at most 256 x 256 pixels.
    QTest::newRow("pix7 icon") << "pix7.bmp" << QSize(256, 192);
    // The splash map is a portrait picture, taller than it is wide.
    QTest::newRow("splash") << "tolvane.map" << QSize(210, 562);
}

void DemoMediaTest::picturesLoadAtTheirSize() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QCOMPARE(platform::LoadPicture(m_dir.filePath("media/demo/" + name)).size(), size);
}

void DemoMediaTest::picturesAreDistinct() {
    QList<QImage> images;
    // Each picture is checked against every earlier one, so a duplicate names both indices in the
    // failure message.
    for (int i = 0; i < demo::kPictureCount; ++i) {
        const QString path = m_dir.filePath(QString("media/demo/pix%1.bmp").arg(i));
        const QImage image = rgb(platform::LoadPicture(path).image());
        for (int j = 0; j < images.size(); ++j)
            QVERIFY2(image != images[j], qPrintable(QString("pix%1 equals pix%2").arg(i).arg(j)));
        images << image;
    }
}

void DemoMediaTest::layoutsAreWhatTheyClaim_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("headerSize");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<quint32>("compression");
    QTest::addColumn<bool>("topDown");

    // Compression 0 is plain rows, and 1 and 2 are the 8-bit and 4-bit run-length forms; topDown
    // marks the file whose stored height is negative.
    QTest::newRow("24-bit") << "pix0.bmp" << 40u << 24 << 0u << false;
    QTest::newRow("rle8") << "pix1.bmp" << 40u << 8 << 1u << false;
    QTest::newRow("rle4") << "pix2.bmp" << 40u << 4 << 2u << false;
    QTest::newRow("8-bit palette") << "pix3.bmp" << 40u << 8 << 0u << false;
    QTest::newRow("4-bit palette") << "pix4.bmp" << 40u << 4 << 0u << false;
    QTest::newRow("top-down") << "pix6.bmp" << 40u << 24 << 0u << true;
}

void DemoMediaTest::layoutsAreWhatTheyClaim() {
    QFETCH(QString, name);
    QFETCH(quint32, headerSize);
    QFETCH(int, bitsPerPixel);
    QFETCH(quint32, compression);
    QFETCH(bool, topDown);

    const QByteArray file = readAll(m_dir.filePath("media/demo/" + name));
    // The header fields are read at fixed offsets: 2 total file size, 14 info header size, 22
    // height, 28 bits per pixel, 30 compression, 34 stored image size.
    QVERIFY(file.startsWith("BM"));
    QCOMPARE(u32At(file, 2), quint32(file.size()));
    QCOMPARE(u32At(file, 14), headerSize);
    QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 28), quint16(bitsPerPixel));
    QCOMPARE(u32At(file, 30), compression);
    // A negative height means rows run top to bottom, so only the sign is compared with topDown.
    QCOMPARE(qint32(u32At(file, 22)) < 0, topDown);
    if (compression != 0) {
        // Really compressed: far smaller than the rows it stands for.
        const quint32 rawSize = (320 * bitsPerPixel / 8 + 3) / 4 * 4 * 240;
        // Rows pad to 4 bytes. At 4 bits, 320 pixels take 160 bytes, so 160 x 240 = 38400 and the
        // data must stay under 9600; at 8 bits the limits are 76800 and 19200.
        QVERIFY(u32At(file, 34) < rawSize / 4);
    }
}

void DemoMediaTest::decodedPixelsMatchDrawing_data() {
    QTest::addColumn<int>("index");
    const QList<demo::PictureFile> files = demo::pictureFiles();
    // Each row is named after its file and carries its index into pictureFiles(), which
    // drawPicture also takes.
    for (int i = 0; i < files.size(); ++i)
        QTest::newRow(qPrintable(files[i].fileName)) << i;
}

void DemoMediaTest::decodedPixelsMatchDrawing() {
    QFETCH(int, index);
    const demo::PictureFile file = demo::pictureFiles().at(index);
    const QImage drawn = demo::drawPicture(index);
    const QImage loaded =
        platform::LoadPicture(m_dir.filePath("media/demo/" + file.fileName)).image();

    // A file with no layout is the icon; it is compared in ARGB32 against icoPixels, so its
    // transparency counts too.
    if (!file.layout) {
        QCOMPARE(loaded.convertToFormat(QImage::Format_ARGB32), demo::icoPixels(drawn));
        return;
    }
    // Palette layouts hold the drawing reduced to their palette; the
    // run-length ones must decode to exactly that, run for run.
    const int bits = demo::bitsPerPixel(*file.layout);
    // 8 bits allow 256 colours and 4 bits allow 16, so the drawing is quantised to that many;
    // 24-bit files are compared with the drawing as it is.
    const QImage expected = bits <= 8 ? demo::quantise(drawn, 1 << bits) : drawn;
    QCOMPARE(rgb(loaded), rgb(expected));
}

void DemoMediaTest::iconKeepsItsIconHeader() {
    const QByteArray file = readAll(m_dir.filePath("media/demo/pix7.bmp"));
    // The file keeps the .bmp name, yet it must begin with the icon file header bytes rather than
    // BM.
    QVERIFY(file.startsWith(QByteArray("\0\0\1\0\1\0", 6)));
    // Some pixels are masked out, some not.
    const QImage image = demo::icoPixels(demo::drawPicture(7));
    // The corner pixel must be fully transparent and the centre of the 256 x 192 icon fully
    // opaque.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(128, 96)), 255);
}

void DemoMediaTest::rtfFilesAreRtf() {
    for (const char* name : {"header.rtf", "info.rtf"}) {
        const QByteArray file = readAll(m_dir.filePath(QString("media/demo/") + name));
        // Each file must open as RTF, carry font and colour tables, use both escape kinds that
        // rtfEscapes checks, and have as many opening braces as closing ones.
        QVERIFY2(file.startsWith("{\\rtf1"), name);
        QVERIFY2(file.contains("\\fonttbl") && file.contains("\\colortbl"), name);
        QVERIFY2(file.contains("\\'e9") && file.contains("\\u"), name);
        QCOMPARE(file.count('{'), file.count('}'));
    }
}

void DemoMediaTest::rtfTextsFitTheirBoxes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<platform::TwipsRect>("box");
    QTest::addColumn<QFont>("font");
    // The main screen's header and information boxes, with their own fonts.
    QTest::newRow("header") << "header.rtf" << platform::TwipsRect{180, 120, 9255, 915}
                            << QApplication::font();
    QTest::newRow("info") << "info.rtf" << platform::TwipsRect{1230, 1110, 8265, 795}
                          << platform::classicFont("MS Sans Serif", 12, platform::FontWeight::Bold);
}

void DemoMediaTest::rtfTextsFitTheirBoxes() {
    QFETCH(QString, name);
    QFETCH(platform::TwipsRect, box);
    QFETCH(QFont, font);
    // Substitutions are installed before the box is built and the text loaded, so layout already
    // uses them.
    platform::installFontSubstitutions();
    QWidget screen;
    screen.resize(800, 600);
    auto* text = new platform::RichTextBox(&screen);
    platform::placeTwips(text, box);
    text->setFont(font);
    // Text is loaded after the font and geometry are set, so it is laid out at the box's own
    // width.
    text->LoadFile(m_dir.filePath("media/demo/" + name), 0);
    screen.show();
    // Layout sizes are read only once the window is exposed and has its real geometry.
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Laid out at the box's width, every line shows: nothing to scroll to.
    QVERIFY(text->document()->size().height() > text->viewport()->height() / 2.0);
    // Together with the check before it, this requires the text to fill more than half of the
    // viewport without overflowing it, so a box that is far too large also fails.
    QVERIFY2(text->document()->size().height() <= text->viewport()->height(),
             qPrintable(QString("%1 of %2 pixels")
                            .arg(text->document()->size().height())
                            .arg(text->viewport()->height())));
    // Zero scroll bar ranges confirm, in Qt's own terms, that there is nothing to scroll in either
    // direction.
    QCOMPARE(text->verticalScrollBar()->maximum(), 0);
    QCOMPARE(text->horizontalScrollBar()->maximum(), 0);
}

void DemoMediaTest::rleRowEncoding_data() {
    QTest::addColumn<bool>("fourBit");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QByteArray>("expected");

    // Four 5s become the run pair 4,5. The five bytes after them go out absolute as 0,5, then the
    // bytes, then a 0 pad that keeps the record even.
    QTest::newRow("rle8 run then absolute")
        << false << bytes({5, 5, 5, 5, 1, 2, 3, 7, 7}) << bytes({4, 5, 0, 5, 1, 2, 3, 7, 7, 0});
    // The bytes 1 and 2 become runs of one, and the three 9s become 3,9; two bytes are too few for
    // an absolute record.
    QTest::newRow("rle8 short stretch as runs of one")
        << false << bytes({1, 2, 9, 9, 9}) << bytes({1, 1, 1, 2, 3, 9});
    QTest::newRow("rle8 even absolute needs no pad")
        << false << bytes({1, 2, 3, 4}) << bytes({0, 4, 1, 2, 3, 4});
    // 300 equal bytes split into a full run of 255 and a run of 45.
    QTest::newRow("rle8 run longer than 255")
        << false << QByteArray(300, 6) << bytes({255, 6, 45, 6});
    // Three 1 nibbles give 3,0x11. The four nibbles after them go absolute as 0,4 plus two packed
    // bytes, which is already even.
    QTest::newRow("rle4 run then absolute")
        << true << bytes({1, 1, 1, 2, 3, 4, 5}) << bytes({3, 0x11, 0, 4, 0x23, 0x45});
    // Three nibbles pack into 0x12 and 0x30, with the last byte's low nibble left zero.
    QTest::newRow("rle4 odd absolute padded")
        << true << bytes({1, 2, 3}) << bytes({0, 3, 0x12, 0x30});
    // Six nibbles fill three bytes, then a zero pads the record to an even length.
    QTest::newRow("rle4 six nibbles, three bytes, padded")
        << true << bytes({1, 2, 3, 4, 5, 6}) << bytes({0, 6, 0x12, 0x34, 0x56, 0});
}

void DemoMediaTest::rleRowEncoding() {
    QFETCH(bool, fourBit);
    QFETCH(QByteArray, row);
    QFETCH(QByteArray, expected);
    QCOMPARE(fourBit ? demo::encodeRle4Row(row) : demo::encodeRle8Row(row), expected);
}

void DemoMediaTest::rtfEscapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << "Stage" << QByteArray("Stage");
    QTest::newRow("specials") << "a{b}\\c" << QByteArray("a\\{b\\}\\\\c");
    // é is 0xE9 and is written as a hex escape.
    QTest::newRow("latin-1") << QString::fromUtf8("Café") << QByteArray("Caf\\'e9");
    // ♪ is U+266A, 9834 in decimal, and it is followed by a ? fallback character.
    QTest::newRow("beyond latin-1") << QString::fromUtf8("♪") << QByteArray("\\u9834?");
    // Code points above 32767 are written as signed 16-bit values: 0xFF01 is 65281, and 65281 -
    // 65536 = -255.
    QTest::newRow("above 32767") << QString(QChar(0xff01)) << QByteArray("\\u-255?");
    // A newline becomes the line control word, and a space ends that word before the b.
    QTest::newRow("line break") << "a\nb" << QByteArray("a\\line b");
}

void DemoMediaTest::rtfEscapes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(demo::rtfEscape(text), expected);
}

void DemoMediaTest::unwritableFolderFails() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A plain file where the folder should be.
    QFile blocker(dir.filePath("media"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The blocking file's own path is passed, so the tool must create a folder where a plain file
    // already exists; this must throw std::runtime_error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, demo::writeDemoMedia(blocker.fileName()));
}

QTEST_MAIN(DemoMediaTest)
#include "tst_demomedia.moc"
