// The rich-text box's selection: its RTF read and written, its character
// format read and set, refused values, emptying and locking.
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "formats/rtf/RtfWriter.h"
#include "platform/Failure.h"
#include "platform/richtext/RichTextBox.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace platform;

namespace {

// Every test that loads hello.rtf finds it in the rtf folder under the path named by
// TOLVANE_TEST_DATA.
QString dataFolder() {
    return qEnvironmentVariable("TOLVANE_TEST_DATA") + "/rtf";
}

// Selects the first occurrence of `text`, or puts the caret at `at` within
// it when at >= 0.
void selectText(RichTextBox& box, const QString& text, int at = -1) {
    // The offset found in Text() is used directly as a QTextCursor position. For example, "cruel"
    // found at 6 in "Hello cruel world" selects positions 6 to 11.
    const int start = static_cast<int>(box.Text().indexOf(text));
    QVERIFY2(start >= 0, qPrintable(text));
    QTextCursor cursor(box.document());
    // With at = 2 on "bold", the caret lands between "bo" and "ld" with nothing selected. The
    // tests use this form to read and write at a bare caret.
    if (at >= 0) {
        cursor.setPosition(start + at);
    } else {
        // The anchor sits at the start and KeepAnchor moves to the end, which makes a forward
        // selection with the caret after the text.
        cursor.setPosition(start);
        cursor.setPosition(start + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    }
    // Handing the cursor to the box makes it the box's current selection, which every Sel* member
    // then reads or writes.
    box.setTextCursor(cursor);
}

// Walks the blocks, then their fragments, in document order and returns the format of the first
// fragment whose text contains `text`. A word split across two differently formatted fragments is
// not contained in either fragment.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    // With no match, an empty format comes back, and its font weight reads as normal, so setSelRtf
    // treats such a word as not bold.
    return {};
}

// Counts image characters rather than fragments. Adjacent images that share one format can merge
// into a single fragment, and that fragment's length still counts each of them.
int imageCount(const QTextDocument& document) {
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            count += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
    }
    return count;
}

// Builds a one-picture RTF document: the text `before`, then a 3 by 3 PNG of a single colour,
// hex-encoded after \pngblip. Sampling any pixel of the picture that comes back later shows which
// colour it was.
QString pngRtf(QRgb colour, const QString& before) {
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Saving into the QBuffer leaves png holding the encoded file's bytes, which are then written
    // out as hex.
    image.save(&buffer, "PNG");
    return "{\\rtf1 " + before + "{\\pict\\pngblip\\picw3\\pich3 " +
           QString::fromLatin1(png.toHex()) + "}}";
}

// One character property, set and read through the box's Sel* members by
// name, so that a table row can name it.
void setSelProperty(RichTextBox& box, const QString& property, const QVariant& value) {
    // Maps a table row's property name to its setter. A name with no setter stops the whole run
    // through qFatal, so a misspelt row cannot pass unnoticed.
    if (property == "font name")
        box.setSelFontName(value.toString());
    else if (property == "size")
        box.setSelFontSize(value.toFloat());
    else if (property == "bold")
        box.setSelBold(value.toBool());
    else if (property == "italic")
        box.setSelItalic(value.toBool());
    else if (property == "underline")
        box.setSelUnderline(value.toBool());
    else if (property == "strike-through")
        box.setSelStrikeThru(value.toBool());
    else if (property == "colour")
        box.setSelColor(value.toUInt());
    else
        qFatal("no property %s", qPrintable(property));
}

// This is the getter counterpart. An unknown name yields an invalid QVariant, which compares
// unequal to every value in the tables.
QVariant selProperty(const RichTextBox& box, const QString& property) {
    if (property == "font name")
        return box.SelFontName();
    if (property == "size")
        return box.SelFontSize();
    if (property == "bold")
        return box.SelBold();
    if (property == "italic")
        return box.SelItalic();
    if (property == "underline")
        return box.SelUnderline();
    if (property == "strike-through")
        return box.SelStrikeThru();
    if (property == "colour")
        return box.SelColor();
    return {};
}

}  // namespace

// Each private slot is a Qt Test function. A slot ending in _data fills the rows its partner runs,
// once per row, and emptyBoxFormatSurvivesASave borrows the formatSetters table.
class TestRichTextBoxSelection : public QObject {
    Q_OBJECT

private slots:
    void selRtfReadsTheSelection();
    void setSelRtf_data();
    void setSelRtf();
    void setSelRtfPicturesKeepTheirOwn();
    void formatSetters_data();
    void formatSetters();
    void emptyBoxFormatSurvivesASave_data() { formatSetters_data(); }
    void emptyBoxFormatSurvivesASave();
    void mixedSelection();
    void refusedValues_data();
    void refusedValues();
    void textAndEmptying();
    void locked();
};

void TestRichTextBoxSelection::selRtfReadsTheSelection() {
    RichTextBox box;
    box.LoadFile(dataFolder() + "/hello.rtf");
    selectText(box, "bold word");
    const QString rtf = box.SelRTF();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    // Parsing SelRTF's result with the same reader that loads files shows that the box produces
    // RTF it could read back.
    const auto parsed = formats::rtf::readRtf(rtf.toLatin1());
    QVERIFY(parsed);
    QCOMPARE(parsed->plainText(), QString("bold word"));
    // The first run is bold and the last is not, so the selection keeps its mixed formats instead
    // of flattening them to one.
    QVERIFY(parsed->paragraphs.first().runs.first().format.bold);
    QVERIFY(!parsed->paragraphs.first().runs.last().format.bold);

    // Nothing selected: the empty document.
    selectText(box, "bold", 2);
    // An empty selection still yields a whole RTF document. The expected one copies only the box's
    // default font and otherwise holds no text.
    QTextDocument empty;
    empty.setDefaultFont(box.document()->defaultFont());
    QCOMPARE(box.SelRTF(), QString::fromLatin1(formats::rtf::writeRtf(empty)));
}

void TestRichTextBoxSelection::setSelRtf_data() {
    QTest::addColumn<QString>("select");  // what is selected in "Hello cruel world"
    QTest::addColumn<int>("caret");       // or where the caret is within it, when >= 0
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("boldWord");     // a word of the result that is bold
    QTest::addColumn<QString>("caretBefore");  // where the caret ends

    // Writing bold "kind" over "cruel" gives "Hello kind world", and the caret ends at 6 + 4 = 10,
    // where " world" begins.
    QTest::newRow("over a selection") << "cruel" << -1 << "{\\rtf1 {\\b kind}}"
                                      << "Hello kind world"
                                      << "kind"
                                      << " world";
    // Caret 0 inserts at position 6 without removing anything, so the caret ends at 6 + 5 = 11,
    // just before "cruel".
    QTest::newRow("at the caret") << "cruel" << 0 << "{\\rtf1 {\\b very }}"
                                  << "Hello very cruel world"
                                  << "very"
                                  << "cruel";
    // The final \par adds no paragraph of its own: "two" joins the text that followed the
    // selection, as " world" does here.
    QTest::newRow("paragraphs in the middle") << "cruel" << -1 << "{\\rtf1 one\\par {\\b two}\\par}"
                                              << "Hello one\ntwo world"
                                              << "two"
                                              << " world";
    // Writing an empty document over the selection deletes "cruel" and inserts nothing, which
    // leaves the two spaces that surrounded it.
    QTest::newRow("the empty document removes the selection")
        << "cruel" << -1 << QString::fromLatin1(formats::rtf::writeRtf(QTextDocument()))
        << "Hello  world"
        << ""
        << " world";
    // Text that does not parse as RTF is inserted literally, braces and backslashes included, and
    // none of it is bold.
    QTest::newRow("not RTF goes in as text") << "cruel" << -1 << "{\\b plain} text"
                                             << "Hello {\\b plain} text world"
                                             << ""
                                             << " world";
}

// Written RTF replaces the selection or goes in at the caret, with its
// formats; the caret ends after it.
void TestRichTextBoxSelection::setSelRtf() {
    QFETCH(QString, select);
    QFETCH(int, caret);
    QFETCH(QString, rtf);
    QFETCH(QString, text);
    QFETCH(QString, boldWord);
    QFETCH(QString, caretBefore);
    RichTextBox box;
    box.setText("Hello cruel world");
    selectText(box, select, caret);
    box.setSelRTF(rtf);
    QCOMPARE(box.Text(), text);
    QVERIFY(!box.textCursor().hasSelection());
    QCOMPARE(box.textCursor().position(), int(text.indexOf(caretBefore)));
    // Splitting on spaces and newlines, each word must be bold exactly when it is the row's
    // boldWord. An empty boldWord therefore means no word may be bold.
    for (const QString& word : text.split(QRegularExpression("[ \n]"), Qt::SkipEmptyParts)) {
        const bool bold = formatOf(*box.document(), word).fontWeight() == QFont::Bold;
        QVERIFY2(bold == (word == boldWord), qPrintable(word));
    }
}

// Pictures written in keep to themselves: they cannot stand in for the
// box's own pictures, and they are saved as they came.
void TestRichTextBoxSelection::setSelRtfPicturesKeepTheirOwn() {
    RichTextBox box;
    QTemporaryDir folder;
    QFile red(folder.filePath("red.rtf"));
    QVERIFY(red.open(QIODevice::WriteOnly));
    red.write(pngRtf(qRgb(255, 0, 0), "red ").toLatin1());
    red.close();
    // The blue picture below goes in after the loaded red one, at the end of the box.
    box.LoadFile(red.fileName());
    box.moveCursor(QTextCursor::End);
    box.setSelRTF(pngRtf(qRgb(0, 0, 255), " blue "));
    // Two images show that the written picture neither replaced nor reused the loaded one.
    QCOMPARE(imageCount(*box.document()), 2);

    box.SaveFile(folder.filePath("both.rtf"));
    RichTextBox saved;
    saved.LoadFile(folder.filePath("both.rtf"));
    // Pictures add nothing to Text(), so "red " and " blue " meet with both their spaces.
    QCOMPARE(saved.Text(), QString("red  blue "));
    QList<QRgb> colours;
    for (QTextBlock block = saved.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                // Each image format names a document resource; the QImage is looked up by that
                // name and sampled at its centre pixel.
                const QImage image = saved.document()
                                         ->resource(QTextDocument::ImageResource,
                                                    QUrl(format.toImageFormat().name()))
                                         .value<QImage>();
                colours << image.pixel(1, 1);
            }
        }
    }
    // Order and colour together show that each picture came back as it went in, with red first.
    QCOMPARE(colours, (QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)}));
}

void TestRichTextBoxSelection::formatSetters_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("font name") << "font name" << QVariant("Liberation Serif");
    QTest::newRow("size") << "size" << QVariant(15.5f);
    QTest::newRow("bold") << "bold" << QVariant(true);
    QTest::newRow("italic") << "italic" << QVariant(true);
    QTest::newRow("underline") << "underline" << QVariant(true);
    QTest::newRow("strike-through") << "strike-through" << QVariant(true);
    QTest::newRow("colour") << "colour" << QVariant(OleColour{0x00008000});
}

// Each setter formats the selection and nothing else; with nothing
// selected, what is typed next. The format survives a save and a load.
void TestRichTextBoxSelection::formatSetters() {
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QTemporaryDir folder;
    RichTextBox box;
    // Boxes start locked against the user, and while locked, the keyClicks below would type
    // nothing.
    box.setLocked(false);
    box.setText("left middle right");
    // The plain value is read before any change, and the row's value must differ from it.
    // Otherwise a set value could not be told apart from the default.
    const QVariant plain = selProperty(box, property);
    QVERIFY(plain != value);

    selectText(box, "middle");
    setSelProperty(box, property, value);
    QCOMPARE(selProperty(box, property), value);
    selectText(box, "left");
    QCOMPARE(selProperty(box, property), plain);

    // Typed after the caret's format changed.
    box.moveCursor(QTextCursor::End);
    // With no selection, the setter changes the caret's format, and the keys clicked next are
    // typed in that format.
    setSelProperty(box, property, value);
    QCOMPARE(selProperty(box, property), value);
    QTest::keyClicks(&box, " typed");
    selectText(box, "typed");
    QCOMPARE(selProperty(box, property), value);
    selectText(box, "right");
    QCOMPARE(selProperty(box, property), plain);

    // Saving and reloading must carry the format on "middle" and "typed" while "right" stays
    // plain.
    box.SaveFile(folder.filePath("saved.rtf"));
    RichTextBox reloaded;
    reloaded.LoadFile(folder.filePath("saved.rtf"));
    for (const QString& word : QStringList{"middle", "typed"}) {
        selectText(reloaded, word);
        QCOMPARE(selProperty(reloaded, property), value);
    }
    selectText(reloaded, "right");
    QCOMPARE(selProperty(reloaded, property), plain);
}

// An empty box formatted for what is typed into it (as the header editor's
// design paragraph is) keeps that format through a save and a load: typed
// text takes it.
void TestRichTextBoxSelection::emptyBoxFormatSurvivesASave() {
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QTemporaryDir folder;
    RichTextBox design;
    design.setLocked(false);
    // Set on an empty box, the value can live only in the caret's format, so the save has to carry
    // it with no text to hold it.
    setSelProperty(design, property, value);
    design.SaveFile(folder.filePath("design.rtf"));

    RichTextBox reloaded;
    reloaded.LoadFile(folder.filePath("design.rtf"));
    reloaded.setLocked(false);
    QVERIFY(reloaded.Text().isEmpty());
    // Before anything is typed, the reloaded caret already reads the value.
    QCOMPARE(selProperty(reloaded, property), value);
    QTest::keyClicks(&reloaded, "typed");
    selectText(reloaded, "typed");
    QCOMPARE(selProperty(reloaded, property), value);
}

// A selection that mixes values reads as "no one value".
void TestRichTextBoxSelection::mixedSelection() {
    RichTextBox box;
    box.LoadFile(dataFolder() + "/hello.rtf");
    // "A" is not bold and "bold" is, so the mixed selection reads false.
    selectText(box, "A bold");
    QVERIFY(!box.SelBold());
    selectText(box, "bold");
    QVERIFY(box.SelBold());
    selectText(box, "in Times");
    // Mixed fonts read as an empty name; the next check shows a single font reads by its name.
    QCOMPARE(box.SelFontName(), QString());
    selectText(box, "Times");
    QCOMPARE(box.SelFontName(), QString("Times New Roman"));
    selectText(box, "Welcome\nA");
    // Sizes that differ across the selection read as 0.
    QCOMPARE(box.SelFontSize(), 0.0f);
    // A mixed colour reads as the first character's.
    selectText(box, "a red");
    // Unlike the other properties, colour has no "mixed" value: "a" takes the palette's text
    // colour, converted to OleColour.
    QCOMPARE(box.SelColor(), fromQColor(box.palette().color(QPalette::Text)));
    selectText(box, "red one");
    QCOMPARE(box.SelColor(), OleColour{0x0000C0});
}

void TestRichTextBoxSelection::refusedValues_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("empty font name") << "font name" << QVariant(QString());
    QTest::newRow("blank font name") << "font name" << QVariant(QString("  "));
    QTest::newRow("size 0") << "size" << QVariant(0.0f);
    QTest::newRow("negative size") << "size" << QVariant(-3.0f);
    // 1638 itself is accepted, as the end of refusedValues checks, while 1638.5 is refused.
    QTest::newRow("size above 1638 points") << "size" << QVariant(1638.5f);
    QTest::newRow("size not a number") << "size" << QVariant(std::nanf(""));
    QTest::newRow("colour beyond RGB") << "colour" << QVariant(OleColour{0x01000000});
    QTest::newRow("unknown system colour") << "colour" << QVariant(OleColour{0x800000FF});
}

// A refused value throws Refused and changes neither the text nor the
// caret's format.
void TestRichTextBoxSelection::refusedValues() {
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    RichTextBox box;
    box.LoadFile(dataFolder() + "/hello.rtf");
    // The whole document written as RTF is the yardstick, so a format change anywhere shows up as
    // different bytes.
    const QByteArray before = formats::rtf::writeRtf(*box.document());
    // Both a selection (-1) and a bare caret (0) are tried. The refusal is then checked for the
    // selected text and for the caret's own format.
    for (int caret : {-1, 0}) {
        selectText(box, "bold word", caret);
        const QTextCharFormat caretFormat = box.currentCharFormat();
        try {
            setSelProperty(box, property, value);
            // Reaching this line means the setter returned normally instead of throwing.
            QFAIL("the value was taken");
        } catch (const Failure& failure) {
            QCOMPARE(failure.kind(), FailureKind::Refused);
        }
        QCOMPARE(formats::rtf::writeRtf(*box.document()), before);
        QCOMPARE(box.currentCharFormat(), caretFormat);
    }
    // The edge values themselves are taken.
    box.setSelFontSize(1638.0f);
    box.setSelColor(systemColour(SystemColour::WindowText));
}

void TestRichTextBoxSelection::textAndEmptying() {
    RichTextBox box;
    box.LoadFile(dataFolder() + "/hello.rtf");
    // The newline splits the text into two blocks.
    box.setText("first\nsecond");
    QCOMPARE(box.Text(), QString("first\nsecond"));
    QCOMPARE(box.document()->blockCount(), 2);
    // The new text takes the format of the old first character.
    selectText(box, "second");
    // 16 points is the size of hello.rtf's first character, which the whole new text takes.
    QCOMPARE(box.SelFontSize(), 16.0f);
    box.setText("");
    QCOMPARE(box.Text(), QString());
    // Empty text still leaves the single block every QTextDocument keeps.
    QCOMPARE(box.document()->blockCount(), 1);
}

// Boxes are locked against the user from the start; code still writes them.
void TestRichTextBoxSelection::locked() {
    RichTextBox box;
    QVERIFY(box.Locked());
    // While locked, typed keys change nothing.
    QTest::keyClicks(&box, "typed");
    QCOMPARE(box.Text(), QString());
    // setSelRTF is a call from code, so it writes even into a locked box.
    box.setSelRTF("{\\rtf1 from code}");
    QCOMPARE(box.Text(), QString("from code"));

    box.setLocked(false);
    QVERIFY(!box.Locked());
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, " typed");
    QCOMPARE(box.Text(), QString("from code typed"));
}

// QTEST_MAIN supplies main, which runs each private slot in turn, once per row for the data-driven
// ones.
QTEST_MAIN(TestRichTextBoxSelection)
#include "test_rich_text_box_selection.moc"
