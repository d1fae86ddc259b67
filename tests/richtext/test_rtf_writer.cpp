// The RTF writer, checked by reading what it wrote back with our own reader.
// What other word processors make of it is checked in test_rtf_libreoffice.
#include "MergedTable.h"
#include "TextDocumentSummary.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "formats/rtf/RtfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>
#include <memory>

using namespace formats::rtf;

namespace {

// Parses with our reader, then builds a fresh document from the parsed model. The document is
// returned by pointer because a QTextDocument cannot be copied.
std::unique_ptr<QTextDocument> readBack(const QByteArray& rtf) {
    const auto parsed = readRtf(rtf);
    // qFatal ends the whole test run rather than failing one test. Its message shows only the
    // first 120 bytes of the RTF, enough to see the header.
    if (!parsed)
        qFatal("the writer's output is not read as RTF: %s", rtf.left(120).constData());
    auto document = std::make_unique<QTextDocument>();
    toTextDocument(*parsed, *document);
    return document;
}

// True when every byte is below 0x80, so an empty array also passes. The tests use it to check
// that the writer escaped every non-ASCII character instead of writing raw bytes.
bool isSevenBit(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Only the family list and the point size are set. Every other property stays unset, so it
// compares as unset in the summaries.
QTextCharFormat font(const QString& family, double points) {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    format.setFontPointSize(points);
    return format;
}

// A 4x2 picture, red on the left half and blue on the right.
QImage sample() {
    // RGB32 is the format the picture tests convert the read-back image to before comparing.
    // Columns 0 and 1 are red, columns 2 and 3 are blue.
    QImage image(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    }
    return image;
}

// Produces the BMP form that RTF's \dibitmap carries: a BMP file with its leading file header
// removed.
QByteArray bmpWithoutFileHeader(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // A BMP file header is 14 bytes, so what remains starts at the bitmap info header and runs on
    // through the pixel data.
    return bytes.mid(14);
}

// Collects image formats in document order by walking every block and every fragment in it. The
// tests then count the pictures and read their names and sizes.
QList<QTextImageFormat> images(const QTextDocument& document) {
    QList<QTextImageFormat> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                found.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return found;
}

}  // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies rows for the slot of
// the same name, which reads them with QFETCH.
class TestRtfWriter : public QObject {
    Q_OBJECT

private slots:
    void formatsComeBack();
    void textComesBack_data();
    void textComesBack();
    void paragraphsComeBack_data();
    void paragraphsComeBack();
    void pictureAsPng();
    void pictureInItsOwnForm();
    void table();
    void selection();
    void fontNamesComeBack_data();
    void fontNamesComeBack();
    void emptyParagraphsKeepTheirFormat();
    void keptInputsSurviveASave();
};

// Every character and paragraph property the writer promises, read back by
// our reader as it was written.
void TestRtfWriter::formatsComeBack() {
    QTextDocument document;
    // The default font matters for runs that set nothing: the "plain" summary checked at the end
    // shows Liberation Sans 10pt.
    document.setDefaultFont(QFont("Liberation Sans", 10));
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // A new document already holds one block, so its format is set here; the later blocks come
    // from insertBlock.
    cursor.setBlockFormat(centred);
    QTextCharFormat big = font("Arial", 20);
    big.setFontWeight(QFont::Bold);
    cursor.insertText("Big", big);

    QTextBlockFormat indented;
    indented.setAlignment(Qt::AlignJustify);
    indented.setLeftMargin(48);
    indented.setRightMargin(24);
    indented.setTextIndent(-12);
    indented.setTopMargin(6);
    indented.setBottomMargin(10);
    cursor.insertBlock(indented);
    // RTF gives font sizes in half points, so 11.5pt is written exactly as 23 half points.
    QTextCharFormat italic = font("Times New Roman", 11.5);
    italic.setFontItalic(true);
    cursor.insertText("slanted ", italic);
    QTextCharFormat underline = font("Arial", 12);
    underline.setFontUnderline(true);
    cursor.insertText("under ", underline);
    QTextCharFormat strike = font("Arial", 12);
    strike.setFontStrikeOut(true);
    cursor.insertText("struck ", strike);
    QTextCharFormat green = font("Arial", 12);
    green.setForeground(QColor(0, 128, 0));
    cursor.insertText("green ", green);
    QTextCharFormat up = font("Arial", 12);
    up.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    cursor.insertText("up", up);
    // The copy keeps the green colour, so this run checks colour and subscript written together.
    QTextCharFormat down = green;
    down.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    cursor.insertText("down ", down);
    // A run that sets nothing takes the document's default font.
    cursor.insertText("plain", QTextCharFormat());

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    // Font names with RTF's own characters, and one that Windows-1252 cannot
    // hold (written in the code page that can, as word processors do).
    cursor.insertText("odd font ", font("Odd\\Name {x}", 9));
    cursor.insertText("Japanese font", font("ＭＳ 明朝", 9));

    const QByteArray rtf = writeRtf(document);
    QVERIFY(isSevenBit(rtf));
    const auto back = readBack(rtf);
    // Unset properties in both summaries must resolve against the same default, so the read-back
    // document takes the source's default font.
    back->setDefaultFont(document.defaultFont());
    QCOMPARE(describeDocument(*back), describeDocument(document));
    // The summaries say what they compare.
    QVERIFY(describeDocument(document).contains("  \"Big\" Arial 20pt bold"));
    QVERIFY(describeDocument(document).contains("  \"plain\" Liberation Sans 10pt"));
}

void TestRtfWriter::textComesBack_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("Latin-1") << "café" << QByteArray("caf\\u233\\'e9");
    // "€" is U+20AC = 8364. It has a Windows-1252 byte, 0x80, so that byte follows as its fallback
    // instead of "?".
    QTest::newRow("Windows-1252 only") << "5 € “quoted”" << QByteArray("\\u8364\\'80");
    QTest::newRow("Cyrillic") << "Привет" << QByteArray("\\u1055?\\u1088?");
    QTest::newRow("Japanese") << "日本語" << QByteArray("\\u26085?");
    QTest::newRow("outside the BMP, as two halves")
        << QString::fromUtf8("pile \xF0\x9F\x92\xA9") << QByteArray("\\u-10179?\\u-9047?");
    QTest::newRow("RTF's own characters") << "{a} \\b\\" << QByteArray("\\{a\\} \\\\b\\\\");
    QTest::newRow("tab and line break")
        << QString("a\tb") + QChar::LineSeparator + "c" << QByteArray("a\\tab b\\line c");
}

void TestRtfWriter::textComesBack() {
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QTextDocument document;
    QTextCursor(&document).insertText(text);
    const QByteArray rtf = writeRtf(document);
    QVERIFY(isSevenBit(rtf));
    QVERIFY2(rtf.contains(written), rtf.constData());
    // Raw text keeps the line separator as it is, so reading \line back as anything else would
    // fail here.
    QCOMPARE(readBack(rtf)->toRawText(), document.toRawText());
}

void TestRtfWriter::paragraphsComeBack_data() {
    QTest::addColumn<QString>("text");
    // setPlainText makes one block per line. "" gives 1 block, "one\n\ntwo\n\n" gives 5 with the
    // last two empty, and "\n\n" gives 3 empty blocks.
    QTest::newRow("empty document") << "";
    QTest::newRow("one paragraph") << "one";
    QTest::newRow("empty paragraphs between and after") << "one\n\ntwo\n\n";
    QTest::newRow("only empty paragraphs") << "\n\n";
}

// Paragraph counts survive, trailing empty paragraphs included.
void TestRtfWriter::paragraphsComeBack() {
    QFETCH(QString, text);
    QTextDocument document;
    document.setPlainText(text);
    const auto back = readBack(writeRtf(document));
    QCOMPARE(back->blockCount(), document.blockCount());
    QCOMPARE(back->toPlainText(), document.toPlainText());
}

// A picture that came from no file goes out as PNG at the size shown.
void TestRtfWriter::pictureAsPng() {
    QTextDocument document;
    // The picture exists only as a resource under the name "sample", not as a file, so the writer
    // must encode its pixels itself.
    document.addResource(QTextDocument::ImageResource, QUrl("sample"), sample());
    QTextCursor cursor(&document);
    cursor.insertText("before ");
    QTextImageFormat picture;
    picture.setName("sample");
    // Shown at 40×20 units while the image is 4×2 pixels. The goal size is in twips, 15 per unit:
    // 40 × 15 = 600 and 20 × 15 = 300. \picw and \pich carry the pixel size.
    picture.setWidth(40);
    picture.setHeight(20);
    cursor.insertImage(picture);
    cursor.insertText(" after");

    const QByteArray rtf = writeRtf(document);
    QVERIFY(isSevenBit(rtf));
    QVERIFY(rtf.contains("\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300"));
    const auto back = readBack(rtf);
    QCOMPARE(back->toPlainText(), document.toPlainText());
    const QList<QTextImageFormat> shown = images(*back);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(QSizeF(shown[0].width(), shown[0].height()), QSizeF(40, 20));
    // The read-back picture is found under whatever name the reader gave its image format.
    const QImage image =
        back->resource(QTextDocument::ImageResource, QUrl(shown[0].name())).value<QImage>();
    // Converted to the sample's RGB32 format so that only pixels are compared, not how the decoded
    // PNG was stored.
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), sample());
}

// A picture read from RTF is written back in its own form, bytes, goal size
// and scale, as long as it is shown at the size they give.
void TestRtfWriter::pictureInItsOwnForm() {
    const QByteArray dib = bmpWithoutFileHeader(sample());
    // Scale 50% with a goal of 600×300 twips: the form the writer must repeat as it stands rather
    // than recompute.
    const QByteArray source =
        "{\\rtf1 x{\\pict\\dibitmap0\\picw4\\pich2\\picwgoal600\\pichgoal300"
        "\\picscalex50\\picscaley50 " +
        dib.toHex() + "}y}";
    const auto parsed = readRtf(source);
    QVERIFY(parsed && parsed->pictures.size() == 1);
    QTextDocument document;
    toTextDocument(*parsed, document);
    QCOMPARE(images(document).size(), 1);
    const QString name = images(document).first().name();

    // Maps image names in the built document to the parsed picture records. The callback captures
    // this hash by reference, so the hash must outlive every writeRtf call that uses the options.
    const QHash<QString, RtfPicture> originals = picturesByImageName(*parsed);
    QVERIFY(originals.contains(name));
    RtfWriterOptions options;
    options.originalPicture = [&](const QString& imageName) -> const RtfPicture* {
        const auto found = originals.constFind(imageName);
        // Returns null for a name the hash does not hold. A found entry is handed out as a pointer
        // into the hash, which stays valid while the hash is unchanged.
        return found == originals.cend() ? nullptr : &*found;
    };
    const QByteArray rtf = writeRtf(document, options);
    QVERIFY2(rtf.contains("\\dibitmap0\\picw4\\pich2\\picwgoal600\\pichgoal300\\picscalex50"
                          "\\picscaley50"),
             rtf.constData());
    const auto reread = readRtf(rtf);
    QVERIFY(reread && reread->pictures.size() == 1);
    QCOMPARE(reread->pictures.first().type, RtfPictureType::DeviceIndependentBitmap);
    // The same bytes that went in come out, so the writer did not re-encode the bitmap.
    QCOMPARE(reread->pictures.first().data, dib);

    // Shown at another size, the picture keeps its bytes and takes that size.
    QTextCursor cursor(&document);
    // The document's text is "x", the picture, then "y", so positions 1 to 2 select just the
    // picture.
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    QTextImageFormat resized = images(document).first();
    // At 8×4 units the goal becomes 8 × 15 = 120 and 4 × 15 = 60 twips. The expected line ends
    // right after \pichgoal60, which shows that the scale keywords are no longer written.
    resized.setWidth(8);
    resized.setHeight(4);
    cursor.setCharFormat(resized);
    const QByteArray resizedRtf = writeRtf(document, options);
    QVERIFY2(resizedRtf.contains("\\dibitmap0\\picw4\\pich2\\picwgoal120\\pichgoal60\r\n"),
             resizedRtf.constData());
}

// A table goes out as RTF rows: column edges from the widths, a cell over
// two columns as one wide cell, a cell over two rows as a vertical merge,
// borders and shading.
void TestRtfWriter::table() {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("above");
    QTextTableFormat format;
    // A border of 2 units is expected as \brdrw30, 2 × 15 twips, in the row-0 check below.
    format.setBorder(2);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(0, 0, 255));
    insertMergedTable(cursor, format);

    const QByteArray rtf = writeRtf(document);
    // Lines are split on '\n', which relies on each \trowd row definition starting a line of its
    // own.
    const QList<QByteArray> rows = rtf.split('\n');
    // Returns the index-th line starting with \trowd, counting from 0 because seen starts at -1.
    // When there are fewer rows it returns an empty array, so the checks fail instead of crashing.
    const auto rowDefinition = [&](int index) {
        int seen = -1;
        for (const QByteArray& line : rows) {
            if (line.startsWith("\\trowd") && ++seen == index)
                return line;
        }
        return QByteArray();
    };
    // Row 0: the two-column cell ends where the second column does.
    QVERIFY2(rowDefinition(0).contains("\\cellx4500") && rowDefinition(0).contains("\\cellx5250") &&
                 !rowDefinition(0).contains("\\cellx1500"),
             rowDefinition(0).constData());
    // \clvmgf marks the first cell of a vertical merge and \clvmrg the cells merged into it.
    // \clcbpat gives a cell's shading colour.
    QVERIFY(rowDefinition(1).contains("\\clvmgf"));
    QVERIFY(rowDefinition(2).contains("\\clvmrg"));
    QVERIFY(rowDefinition(2).contains("\\clcbpat"));
    QVERIFY(rowDefinition(0).contains("\\clbrdrt\\brdrs\\brdrw30\\brdrcf"));
    // "\trowd" does not contain "\row" as a substring, since its backslash is followed by "t", so
    // this counts only the three row ends.
    QCOMPARE(rtf.count("\\row"), 3);

    // Our reader gets every cell's text back, in order.
    const QString text = readBack(rtf)->toPlainText();
    // Each non-empty cell text must be found after the previous one. Empty texts are skipped
    // because indexOf of "" returns the start position itself, which would fail next > at.
    qsizetype at = text.indexOf("above");
    for (const QString& cellText : mergedTableTexts()) {
        if (cellText.isEmpty())
            continue;
        const qsizetype next = text.indexOf(cellText, at);
        QVERIFY2(next > at, qPrintable(cellText + " in " + text));
        at = next;
    }
}

// A selection is written as a document of its own, with the formats and
// pictures of its source.
void TestRtfWriter::selection() {
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl("sample"), sample());
    QTextCursor cursor(&document);
    cursor.insertText("Hello ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("bold", bold);
    cursor.insertText(" world", QTextCharFormat());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    cursor.insertText("second ");
    QTextImageFormat picture;
    picture.setName("sample");
    cursor.insertImage(picture);
    cursor.insertText(" end");

    QTextCursor selection(&document);
    // The document's plain text is "Hello bold world\nsecond ", the picture and " end". Selecting
    // from position 3 up to "end" gives the expected "lo bold world\nsecond ", the picture and a
    // space.
    selection.setPosition(3);
    selection.setPosition(static_cast<int>(document.toPlainText().indexOf("end")),
                          QTextCursor::KeepAnchor);
    const auto back = readBack(writeRtf(selection));
    QCOMPARE(back->toPlainText(),
             QString("lo bold world\nsecond ") + QChar::ObjectReplacementCharacter + " ");
    QCOMPARE(back->begin().next().blockFormat().alignment(), Qt::AlignHCenter);
    bool boldSeen = false;
    // Only the fragment "bold" may be bold, so the writer must end the bold before " world".
    // boldSeen keeps the loop from passing with no fragments at all.
    for (auto it = back->begin().begin(); !it.atEnd(); ++it) {
        const bool isBold = it.fragment().charFormat().fontWeight() == QFont::Bold;
        QCOMPARE(isBold, it.fragment().text() == "bold");
        boldSeen = boldSeen || isBold;
    }
    QVERIFY(boldSeen);
    // The picture's resource goes with the selection even though it belongs to the source
    // document.
    QCOMPARE(images(*back).size(), 1);

    // Nothing selected: the empty document's RTF.
    QTextDocument empty;
    selection.clearSelection();
    // An empty selection must give exactly the same bytes as an empty document.
    QCOMPARE(writeRtf(selection), writeRtf(empty));
    QCOMPARE(readBack(writeRtf(selection))->toPlainText(), QString());
}

void TestRtfWriter::fontNamesComeBack_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Liberation Sans";
    QTest::newRow("RTF's own characters") << "Semi;colon \\back {braced}";
    QTest::newRow("blanks at the ends, a tab inside") << "  Edge\tTab ";
    QTest::newRow("Windows-1252") << "Café Crème €";
    // A byte of this name's Shift-JIS form is the backslash byte; written raw, it would start an
    // RTF control word.
    QTest::newRow("Shift-JIS, with a trail byte that is a backslash") << "ＭＳ 明朝 ソ";
    QTest::newRow("Cyrillic with a semicolon") << "Жирный; Шрифт";
    QTest::newRow("Vietnamese, which CP1258 would write decomposed") << "Tiếng Việt";
    QTest::newRow("no one code page holds it") << "日本 عربي";
    QTest::newRow("outside the BMP") << QString::fromUtf8("Emoji \xF0\x9F\x98\x80 Font");
}

// Any font name the writer writes comes back unchanged, in the model and in
// the built document.
void TestRtfWriter::fontNamesComeBack() {
    QFETCH(QString, name);
    QTextDocument document;
    QTextCursor(&document).insertText("text", font(name, 12));
    const QByteArray rtf = writeRtf(document);
    QVERIFY(isSevenBit(rtf));
    const auto parsed = readRtf(rtf);
    QVERIFY(parsed);
    QCOMPARE(parsed->paragraphs.size(), 1);
    const RtfRun& run = parsed->paragraphs.first().runs.first();
    QCOMPARE(run.text, "text");
    // value() gives a default entry for a font index the table lacks, so a bad index fails this
    // comparison instead of crashing.
    QCOMPARE(parsed->fonts.value(run.format.font).family, name);
    // The check is repeated on the built document, whose first fragment must carry the name as a
    // one-element family list.
    QCOMPARE(readBack(rtf)->begin().begin().fragment().charFormat().fontFamilies(),
             QVariant(QStringList{name}));
}

// The format of an empty paragraph's mark, the one the header editor's
// design paragraph holds for typed text to take, comes back after a reload:
// in the body, between other paragraphs, and in a table cell.
void TestRtfWriter::emptyParagraphsKeepTheirFormat() {
    QTextCharFormat design = font("Liberation Serif", 11);
    design.setFontWeight(QFont::Bold);
    design.setForeground(QColor(0, 128, 0));
    QTextCharFormat other = font("Liberation Mono", 15);
    other.setFontItalic(true);

    QTextDocument document;
    QTextCursor cursor(&document);
    // The first block stays empty and its mark keeps the design format, because the next block is
    // inserted with an empty format.
    cursor.setBlockCharFormat(design);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText("text");
    // This makes the third block, which stays empty and holds other on its mark. The block
    // inserted after it gets an empty format.
    cursor.insertBlock(QTextBlockFormat(), other);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextTable* table = cursor.insertTable(1, 1);
    table->cellAt(0, 0).firstCursorPosition().setBlockCharFormat(design);

    const auto back = readBack(writeRtf(document));
    // Summarises both the block's own char format and the format a cursor at the block's start
    // would give to typed text, each against a default QFont.
    const auto mark = [](const QTextBlock& block) {
        return characterSummary(block.charFormat(), QFont()) + " / typed as " +
               characterSummary(QTextCursor(block).charFormat(), QFont());
    };
    const QStringList wanted{mark(document.begin()), mark(document.begin().next().next()),
                             mark(document.findBlock(table->firstPosition()))};
    const QStringList found{mark(back->begin()), mark(back->begin().next().next()),
                            mark(back->findBlock(table->firstPosition()))};
    QCOMPARE(found, wanted);
    // These checks keep the comparison from passing if both sides had lost the formats.
    QVERIFY2(wanted[0].startsWith("Liberation Serif 11pt bold #008000"), qPrintable(wanted[0]));
    QVERIFY2(wanted[1].startsWith("Liberation Mono 15pt italic"), qPrintable(wanted[1]));
}

// Every sample file and kept fuzz input, read, built, written and read
// again, shows the same text and the same tables.
void TestRtfWriter::keptInputsSurviveASave() {
    // If the variable is unset the path is just "/rtf", and the tables.rtf check below fails, so
    // the test cannot pass on an empty folder.
    const QDir folder(qEnvironmentVariable("TOLVANE_TEST_DATA") + "/rtf");
    const QStringList files = folder.entryList(QDir::Files);
    QVERIFY(files.contains("tables.rtf"));
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const auto parsed = readRtf(file.readAll());
        // Inputs our reader rejects are skipped; only those it accepts must survive a save.
        if (!parsed)
            continue;
        QTextDocument built;
        toTextDocument(*parsed, built);
        const auto back = readBack(writeRtf(built));
        // QVERIFY2 is used so that a failure names the file.
        QVERIFY2(back->toRawText() == built.toRawText(), qPrintable(name));
        // The number of "<table" tags in each HTML export stands in for the number of tables.
        QCOMPARE(back->toHtml().count("<table"), built.toHtml().count("<table"));
    }
}

// QTEST_MAIN supplies main(). The class is declared in this file, so its moc output is included
// here.
QTEST_MAIN(TestRtfWriter)
#include "test_rtf_writer.moc"
