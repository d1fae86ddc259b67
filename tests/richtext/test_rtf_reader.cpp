/*
 * Exercises the RTF reader on its own: strings of RTF are read into an RtfDocument, and its plain
 * text, runs, formats, fonts, colours, paragraphs and pictures are compared with table rows. Each
 * data-driven slot pairs a _data function that adds the rows with a body that fetches them, reads
 * with read() and checks the result. Most bodies also build a QTextDocument with toTextDocument to
 * show the builder copes with what was kept. Further slots feed malformed, random and deeply
 * nested input and check the caps on text and font names and the paragraph mark's format. When
 * TOLVANE_CORPUS is set, one slot reads every file of a public corpus and another checks chosen
 * text from some of them.
 */
#include "Requirement.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace formats::rtf;

namespace {

// qFatal ends the whole run, so every row given to read() must be accepted as RTF. The document is
// copied out of the result.
RtfDocument read(const QByteArray& rtf) {
    const auto document = readRtf(rtf);
    if (!document)
        qFatal("not read as RTF: %s", rtf.left(80).constData());
    return *document;
}

// The run whose text contains `word`, with its paragraph.
struct Found {
    // Both pointers are null when no run holds the word. Otherwise they point into the document
    // and last only as long as it does.
    const RtfParagraph* paragraph = nullptr;
    const RtfRun* run = nullptr;
};

Found findRun(const RtfDocument& document, const QString& word) {
    for (const RtfParagraph& paragraph : document.paragraphs) {
        for (const RtfRun& run : paragraph.runs) {
            if (run.text.contains(word))
                return {&paragraph, &run};
        }
    }
    return {};
}

// One format property of the run holding a word, in a form a table row can
// state.
QVariant property(const RtfDocument& document, const Found& found, const QString& name) {
    // Turns a property name into a QVariant a row can compare with. Enums become ints, and sizes
    // are given in points: \fs44 is 44 half points, so 22.0. An unknown name gives an invalid
    // QVariant.
    const RtfCharFormat& format = found.run->format;
    if (name == "bold")
        return format.bold;
    if (name == "italic")
        return format.italic;
    if (name == "underline")
        return format.underline;
    if (name == "strike")
        return format.strike;
    if (name == "points")
        return format.halfPoints / 2.0;
    if (name == "font") {
        // A negative font number means the run named no font, so the document's \deff font is
        // used.
        const int number = format.font < 0 ? document.defaultFont : format.font;
        return document.fonts.value(number).family;
    }
    if (name == "colour") {
        const RtfColour colour = document.colours.value(format.colour);
        // The colour table's empty first entry, picked by \cf0, is reported as "auto" and not as a
        // hex value.
        if (colour.automatic)
            return QString("auto");
        return QString::asprintf("#%02x%02x%02x", colour.red, colour.green, colour.blue);
    }
    if (name == "align")
        return static_cast<int>(found.paragraph->format.alignment);
    if (name == "position")
        return static_cast<int>(format.position);
    if (name == "leftIndent")
        return found.paragraph->format.leftIndent;
    if (name == "tabStops")
        return QVariant::fromValue(found.paragraph->format.tabStops);
    return QVariant();
}

QString corpusFolder() {
    const QString corpus = qEnvironmentVariable("TOLVANE_CORPUS");
    return corpus.isEmpty() ? QString() : corpus + "/rtf";
}

}  // namespace

class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    void constructs_data();
    void constructs();
    void pictures_data();
    void pictures();
    void codePages_data();
    void codePages();
    void malformed_data();
    void malformed();
    void randomBytesAfterHeader();
    void deepNesting_data();
    void deepNesting();
    void textCap();
    void fontNameCap();
    void paragraphMark();
    void keptInputs();
    void notRtf_data();
    void notRtf();
    void corpus();
    void corpusChosenText_data();
    void corpusChosenText();
};

void TestRtfReader::constructs_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // The alignments are stored as ints because property() returns enums as ints.
    const auto centre = static_cast<int>(RtfAlignment::Centre);
    const auto left = static_cast<int>(RtfAlignment::Left);

    QTest::newRow("plain paragraph")
        << QByteArray(R"({\rtf1\ansi Hello world\par})") << "Hello world"
        << "Hello"
        << "bold" << QVariant(false);
    // After \b0 the first space ends the control word and the second is text, which gives "a bold
    // c".
    QTest::newRow("bold on then off") << QByteArray(R"({\rtf1 a \b bold\b0  c})") << "a bold c"
                                      << "bold"
                                      << "bold" << QVariant(true);
    QTest::newRow("group restores italic")
        << QByteArray(R"({\rtf1 {\i slanted} upright})") << "slanted upright"
        << "upright"
        << "italic" << QVariant(false);
    QTest::newRow("ulnone ends underline")
        << QByteArray(R"({\rtf1 \ul under\ulnone  over})") << "under over"
        << "over"
        << "underline" << QVariant(false);
    QTest::newRow("ul0 ends underline") << QByteArray(R"({\rtf1 \ul a\ul0 b})") << "ab"
                                        << "b"
                                        << "underline" << QVariant(false);
    QTest::newRow("double underline shows as underline")
        << QByteArray(R"({\rtf1 \uldb twice})") << "twice"
        << "twice"
        << "underline" << QVariant(true);
    QTest::newRow("strike-through")
        << QByteArray(R"({\rtf1 \strike gone\strike0  kept})") << "gone kept"
        << "gone"
        << "strike" << QVariant(true);
    QTest::newRow("font from table")
        << QByteArray(
               R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}}\f1 serif})")
        << "serif"
        << "serif"
        << "font" << QVariant("Times New Roman");
    QTest::newRow("font table without entry groups")
        << QByteArray(
               R"({\rtf1{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1\fmodern Courier;}\f1 mono})")
        << "mono"
        << "mono"
        << "font" << QVariant("Courier");
    QTest::newRow("font entry with ignorable parts")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fnil{\*\panose 020b0604}Arial{\*\falt Helv};}}x})")
        << "x"
        << "x"
        << "font" << QVariant("Arial");
    QTest::newRow("font name with a \\u character in the middle")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Mid\u1046?dle;}}x})") << "x"
        << "x"
        << "font" << QVariant("Mid\u0416dle");
    // \'3b is a semicolon written as an escape, so it stays in the name instead of ending the
    // entry.
    QTest::newRow("font name with an escaped semicolon")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Semi\'3bcolon;}{\f1 Next;}}x})") << "x"
        << "x"
        << "font" << QVariant("Semi;colon");
    // After \f0 one space ends the word and the next is a plain blank, which is dropped. The name
    // then keeps the escaped space, "Edge", a plain space and another escaped space, while the
    // plain space before ';' is dropped, giving " Edge  ".
    QTest::newRow("font name: blanks around it dropped, escaped ones kept")
        << QByteArray(R"({\rtf1{\fonttbl{\f0  \'20Edge \'20 ;}}x})") << "x"
        << "x"
        << "font" << QVariant(" Edge  ");
    QTest::newRow("deff picks the default font")
        << QByteArray(R"({\rtf1\deff1{\fonttbl{\f0 Alpha;}{\f1 Beta;}}x})") << "x"
        << "x"
        << "font" << QVariant("Beta");
    QTest::newRow("size in half points")
        << QByteArray(R"({\rtf1 \fs44 big\fs20  small})") << "big small"
        << "big"
        << "points" << QVariant(22.0);
    // Both this row and the next read the same input. One checks the run under \cf1 and the other
    // the run under \cf0.
    QTest::newRow("colour from table")
        << QByteArray(R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1 red\cf0  auto})") << "red auto"
        << "red"
        << "colour" << QVariant("#ff0000");
    QTest::newRow("automatic colour")
        << QByteArray(R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1 red\cf0  auto})") << "red auto"
        << "auto"
        << "colour" << QVariant("auto");
    QTest::newRow("centred paragraph") << QByteArray(R"({\rtf1\qc centred\par})") << "centred"
                                       << "centred"
                                       << "align" << QVariant(centre);
    QTest::newRow("right aligned") << QByteArray(R"({\rtf1\qr right\par})") << "right"
                                   << "right"
                                   << "align" << QVariant(static_cast<int>(RtfAlignment::Right));
    QTest::newRow("justified") << QByteArray(R"({\rtf1\qj just\par})") << "just"
                               << "just"
                               << "align" << QVariant(static_cast<int>(RtfAlignment::Justify));
    QTest::newRow("pard resets alignment") << QByteArray(R"({\rtf1\qc a\par\pard b\par})") << "a\nb"
                                           << "b"
                                           << "align" << QVariant(left);
    // The last paragraph has no \par, and it still takes the \qc set after the previous \par.
    QTest::newRow("alignment of implicit last paragraph")
        << QByteArray(R"({\rtf1 a\par\qc b})") << "a\nb"
        << "b"
        << "align" << QVariant(centre);
    // The \par that ends "a" comes inside the group while \qc is still in force, so "a" is centred
    // even though the group closes right after.
    QTest::newRow("paragraph keeps alignment set in a closed group")
        << QByteArray(R"({\rtf1{\qc a\par}b})") << "a\nb"
        << "a"
        << "align" << QVariant(centre);
    // Only the tab stops are compared in this row. The \tab control word shows as a tab character
    // in the text.
    QTest::newRow("indent and tab stops")
        << QByteArray(R"({\rtf1\li720\tx1440\tx2880 a\tab b\par})") << "a\tb"
        << "a"
        << "tabStops" << QVariant::fromValue(QList<int>{1440, 2880});
    QTest::newRow("plain resets character format") << QByteArray(R"({\rtf1\b\i x\plain y})") << "xy"
                                                   << "y"
                                                   << "bold" << QVariant(false);
    QTest::newRow("line break and tab") << QByteArray(R"({\rtf1 a\line b\tab c})") << "a\nb\tc"
                                        << "a"
                                        << "bold" << QVariant(false);
    // \~ is a no-break space, \- a soft hyphen and \_ a non-breaking hyphen.
    QTest::newRow("escaped specials") << QByteArray(R"({\rtf1 \\ \{ \} a\~b\-c\_d})")
                                      << QString("\\ { } a\u00A0b\u00ADc\u2011d") << "a"
                                      << "bold" << QVariant(false);
    QTest::newRow("named symbols") << QByteArray(R"({\rtf1 \ldblquote q\rdblquote\emdash\bullet})")
                                   << QString("\u201Cq\u201D\u2014\u2022") << "q"
                                   << "bold" << QVariant(false);
    QTest::newRow("superscript") << QByteArray(R"({\rtf1 x{\super 2}})") << "x2"
                                 << "2"
                                 << "position"
                                 << QVariant(static_cast<int>(VerticalPosition::Superscript));
    QTest::newRow("ignorable unknown destination")
        << QByteArray(R"({\rtf1 {\*\foo hidden {nested}}shown})") << "shown"
        << "shown"
        << "bold" << QVariant(false);
    QTest::newRow("stylesheet and info skipped")
        << QByteArray(R"({\rtf1{\stylesheet{\s0\b Normal;}}{\info{\title T}{\author A}}body})")
        << "body"
        << "body"
        << "bold" << QVariant(false);
    QTest::newRow("header and footer skipped")
        << QByteArray(R"({\rtf1{\header top}{\footer bottom}middle})") << "middle"
        << "middle"
        << "bold" << QVariant(false);
    QTest::newRow("field shows its result")
        << QByteArray(R"({\rtf1{\field{\*\fldinst{HYPERLINK "http://x/"}}{\fldrslt{\ul link}}}})")
        << "link"
        << "link"
        << "underline" << QVariant(true);
    QTest::newRow("field instruction without star")
        << QByteArray(R"({\rtf1{\field{\fldinst PAGE}{\fldrslt 7}}})") << "7"
        << "7"
        << "bold" << QVariant(false);
    QTest::newRow("hidden text dropped") << QByteArray(R"({\rtf1 a{\v secret}b})") << "ab"
                                         << "a"
                                         << "bold" << QVariant(false);
    QTest::newRow("missing final par") << QByteArray(R"({\rtf1 a\par b})") << "a\nb"
                                       << "b"
                                       << "bold" << QVariant(false);
    QTest::newRow("final par adds no empty paragraph") << QByteArray(R"({\rtf1 a\par})") << "a"
                                                       << "a"
                                                       << "bold" << QVariant(false);
    QTest::newRow("empty paragraph between") << QByteArray(R"({\rtf1 a\par\par b\par})") << "a\n\nb"
                                             << "b"
                                             << "bold" << QVariant(false);
    // A backslash followed by LF, or by CR and LF, ends a paragraph, and the final one adds no
    // empty paragraph, so the text is "a\nb".
    QTest::newRow("backslash before newline is a paragraph")
        << QByteArray("{\\rtf1 a\\\nb\\\r\n}") << "a\nb"
        << "a"
        << "bold" << QVariant(false);
    // Unknown words are dropped with their numbers and their delimiting space, so only a, b and c
    // remain.
    QTest::newRow("unknown control word ignored")
        << QByteArray(R"({\rtf1 a\foo42 b\bar c})") << "abc"
        << "a"
        << "bold" << QVariant(false);
    QTest::newRow("upr prefers its unicode half")
        << QByteArray(R"({\rtf1{\upr{ansi}{\*\ud{uni}}}})") << "uni"
        << "uni"
        << "bold" << QVariant(false);
    // \cell shows as a tab and \row as a line break, so the two cells give "a\tb\t" before "c".
    QTest::newRow("table cells and rows")
        << QByteArray(R"({\rtf1 a\cell b\cell\row c})") << "a\tb\t\nc"
        << "c"
        << "bold" << QVariant(false);
    QTest::newRow("leading whitespace before header") << QByteArray(" \r\n\t{\\rtf1 ok}") << "ok"
                                                      << "ok"
                                                      << "bold" << QVariant(false);
    QTest::newRow("text after the root group ignored") << QByteArray(R"({\rtf1 in}out)") << "in"
                                                       << "in"
                                                       << "bold" << QVariant(false);
    // Raw CR and LF in the source are not text, so "one" and "two" run together.
    QTest::newRow("line breaks in the source are not text")
        << QByteArray("{\\rtf1 one\r\ntwo}") << "onetwo"
        << "one"
        << "bold" << QVariant(false);
}

void TestRtfReader::constructs() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    const RtfDocument document = read(rtf);
    QCOMPARE(document.plainText(), text);
    const Found found = findRun(document, word);
    QVERIFY2(found.run != nullptr, qPrintable("no run holds " + word));
    // The leading :: reaches the helper function, because the fetched QString named property hides
    // it inside this method.
    QCOMPARE(::property(document, found, property), expected);
}

void TestRtfReader::pictures_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");
    // An invalid QSize() in a row turns off the check of the goal size.
    QTest::addColumn<QSize>("goal");

    // Hex data may mix upper and lower case and hold blanks between its digits.
    QTest::newRow("png in hex")
        << QByteArray(
               R"({\rtf1 a{\pict\pngblip\picw2\pich3\picwgoal30\pichgoal45 89504E47 0d0a}b})")
        << static_cast<int>(RtfPictureType::Png) << QByteArray::fromHex("89504e470d0a")
        << QSize(30, 45);
    // After \bin4 and its space, exactly four raw bytes are data, so "{", "}" and "\x" are neither
    // groups nor a control word.
    QTest::newRow("jpeg in binary with braces in the data")
        << QByteArray("{\\rtf1{\\pict\\jpegblip\\bin4 {}\\x}}")
        << static_cast<int>(RtfPictureType::Jpeg) << QByteArray("{}\\x") << QSize();
    QTest::newRow("device-independent bitmap")
        << QByteArray(R"({\rtf1{\pict\dibitmap0\picw1\pich1 28000000}})")
        << static_cast<int>(RtfPictureType::DeviceIndependentBitmap)
        << QByteArray::fromHex("28000000") << QSize();
    QTest::newRow("metafile kept with its type")
        << QByteArray(R"({\rtf1{\pict\wmetafile8\picwgoal100\pichgoal50 0100 0900}})")
        << static_cast<int>(RtfPictureType::WindowsMetafile) << QByteArray::fromHex("01000900")
        << QSize(100, 50);
    QTest::newRow("enhanced metafile") << QByteArray(R"({\rtf1{\pict\emfblip 01000000}})")
                                       << static_cast<int>(RtfPictureType::EnhancedMetafile)
                                       << QByteArray::fromHex("01000000") << QSize();
    // Only the \shppict picture is kept, and its \picprop group does not end up as picture data.
    QTest::newRow("shape picture preferred over its metafile twin")
        << QByteArray(
               R"({\rtf1{\*\shppict{\pict{\*\picprop{\sp{\sn x}{\sv 1}}}\pngblip 89504e47}}{\nonshppict{\pict\wmetafile8 0100}}})")
        << static_cast<int>(RtfPictureType::Png) << QByteArray::fromHex("89504e47") << QSize();
}

void TestRtfReader::pictures() {
    QFETCH(QByteArray, rtf);
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QFETCH(QSize, goal);

    const RtfDocument document = read(rtf);
    QCOMPARE(document.pictures.size(), 1);
    const RtfPicture& picture = document.pictures.first();
    QCOMPARE(static_cast<int>(picture.type), type);
    QCOMPARE(picture.data, data);
    if (goal.isValid())
        QCOMPARE(QSize(picture.goalWidth, picture.goalHeight), goal);
    // The picture stands in the text where it was written.
    int pictureRuns = 0;
    for (const RtfParagraph& paragraph : document.paragraphs) {
        // Counts the runs that point at picture 0, the index of the only picture, so the picture
        // must sit in the text exactly once.
        for (const RtfRun& run : paragraph.runs)
            pictureRuns += run.picture == 0 ? 1 : 0;
    }
    QCOMPARE(pictureRuns, 1);
}

void TestRtfReader::codePages_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // \'e9 in code page 1252 is "é", and the next rows check that the euro sign at \'80 and a raw
    // byte 0xE9 decode the same way.
    QTest::newRow("cp1252 e acute") << QByteArray(R"({\rtf1\ansi\ansicpg1252 caf\'e9})") << "café";
    QTest::newRow("cp1252 euro sign") << QByteArray(R"({\rtf1\ansi \'80 5})") << "€ 5";
    QTest::newRow("raw 8-bit bytes") << QByteArray("{\\rtf1\\ansi caf\xe9}") << "café";
    QTest::newRow("cp1251 document")
        << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})") << "Привет";
    // These two hold a letter back in case a combining mark follows.
    QTest::newRow("cp1255 Hebrew")
        << QByteArray(R"({\rtf1\ansi\ansicpg1255 \'f9\'ec\'e5\'ed ok})") << "שלום ok";
    QTest::newRow("cp1258 Vietnamese with a combining mark")
        << QByteArray(R"({\rtf1\ansi\ansicpg1258 Vi\'ea\'f2t ok})") << "Vi\u00ea\u0323t ok";
    // Switching to font 1, whose \fcharset204 selects Cyrillic, changes how escapes decode, and
    // \f0 switches back to 1252 for the "é".
    QTest::newRow("cp1251 from font charset")
        << QByteArray(
               R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset204 Arial Cyr;}}\f1\'cf\'f0\'e8\'e2\'e5\'f2\f0  \'e9})")
        << "Привет é";
    QTest::newRow("cp932 two escapes per character")
        << QByteArray(R"({\rtf1\ansi\ansicpg932 \'82\'a0\'82\'a2})") << "あい";
    // In a double-byte code page the byte after a lead byte pairs with it even when it is written
    // as a plain letter.
    QTest::newRow("cp932 trail byte written as a letter")
        << QByteArray(R"({\rtf1\ansi\ansicpg932 \'83e})") << "テ";
    // The trail byte 0x7b is the code of '{', written as \'7b, so it joins the character instead
    // of opening a group.
    QTest::newRow("cp932 from font charset, trail byte is a brace")
        << QByteArray(
               R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset128 MS Gothic;}}\f0\'93\'fa\'96\'7b})")
        << "日本";
    // A lead byte with no trail byte becomes U+FFFD.
    QTest::newRow("cp932 lone lead byte")
        << QByteArray(R"({\rtf1\ansi\ansicpg932 \'82})") << QString(QChar(0xFFFD));
    // \fcharset0 alone would mean Latin text, but \cpg1251 in the same entry wins, so \'c0 reads
    // as Cyrillic.
    QTest::newRow("cpg overrides charset")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset0\cpg1251 X;}}\f0\'c0})") << "А";
    QTest::newRow("u with uc0") << QByteArray(R"({\rtf1\uc0 \u233 x})") << "éx";
    QTest::newRow("u with default uc1") << QByteArray(R"({\rtf1 \u233?x})") << "éx";
    // The skipped fallback character may itself be a hex escape, which counts as one character.
    QTest::newRow("uc1 fallback is an escape") << QByteArray(R"({\rtf1\ansi \u233\'e9x})") << "éx";
    QTest::newRow("uc2 fallback is two escapes")
        << QByteArray(R"({\rtf1\ansicpg932\uc2 \u12354\'82\'a0x})") << "あx";
    // -10179 + 65536 = 55357 (0xD83D) and -9047 + 65536 = 56489 (0xDCA9), a high and a low
    // surrogate that join into U+1F4A9.
    QTest::newRow("negative u forms a surrogate pair")
        << QByteArray(R"({\rtf1 \u-10179?\u-9047?})") << QString::fromUcs4(U"\U0001F4A9");
    QTest::newRow("uc is restored at group end")
        << QByteArray(R"({\rtf1 {\uc2 \u233 ab}\u233 cd})") << "ééd";
    QTest::newRow("fallback skipping stops at a brace")
        << QByteArray(R"({\rtf1\uc3 \u233{}ab})") << "éab";
    QTest::newRow("control word counts as one fallback character")
        << QByteArray(R"({\rtf1\uc2 \u233\'e9\lquote x})") << "éx";
    QTest::newRow("mac code page") << QByteArray(R"({\rtf1\mac \'8e})") << "é";
    // An unknown code page number decodes bytes as Latin-1, where 0xE9 is "é".
    QTest::newRow("unknown code page falls back to Latin-1")
        << QByteArray(R"({\rtf1\ansicpg42 \'e9})") << "é";
}

void TestRtfReader::codePages() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(read(rtf).plainText(), text);
}

void TestRtfReader::malformed_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // Every row must still read, because read() would end the run otherwise, and the text is what
    // the reader keeps of it.
    QTest::newRow("unclosed groups") << QByteArray(R"({\rtf1 {\b bold {\i more)") << "bold more";
    QTest::newRow("extra closing braces") << QByteArray(R"({\rtf1 a}}}})") << "a";
    QTest::newRow("empty document") << QByteArray(R"({\rtf1})") << "";
    QTest::newRow("header only") << QByteArray(R"({\rtf)") << "";
    QTest::newRow("truncated hex escape") << QByteArray(R"({\rtf1 a\'4)") << "a";
    // An escape with no hex digits after it is dropped, and the letters that follow stay as text.
    QTest::newRow("hex escape with bad digits") << QByteArray(R"({\rtf1 a\'zzb})") << "azzb";
    QTest::newRow("backslash at the end") << QByteArray(R"({\rtf1 a\)") << "a";
    QTest::newRow("huge u") << QByteArray(R"({\rtf1 \u99999999999 x})") << QString(QChar(0xFFFD));
    QTest::newRow("huge negative u")
        << QByteArray(R"({\rtf1 \u-99999999999 x})") << QString(QChar(0xFFFD));
    // The huge skip count stops at the group's closing brace, so "abc" goes and "def" stays.
    QTest::newRow("huge uc") << QByteArray(R"({\rtf1{\uc999999999 \u65 abc}def})") << "Adef";
    // The \bin length swallows everything after it, including the "x", so no text is left.
    QTest::newRow("bin with a huge length in a picture")
        << QByteArray(R"({\rtf1{\pict\pngblip\bin4294967295 abc}}x)") << "";
    QTest::newRow("bin with a huge length in text")
        << QByteArray(R"({\rtf1 a\bin999999999999999999 b})") << "a";
    // A negative \bin length is ignored and reads no data, so "b" stays text.
    QTest::newRow("bin with a negative length") << QByteArray(R"({\rtf1 a\bin-5 b})") << "ab";
    QTest::newRow("huge picture size")
        << QByteArray(
               R"({\rtf1{\pict\wbitmap0\picw2147483647\pich2147483647\wbmbitspixel24\wbmwidthbytes2147483647 00ff}x})")
        << "x";
    QTest::newRow("dib header bigger than its data")
        << QByteArray(R"({\rtf1{\pict\dibitmap0 ffffff7f01000000}x})") << "x";
    QTest::newRow("dib with a huge palette")
        << QByteArray(
               R"({\rtf1{\pict\dibitmap0 28000000 01000000 01000000 0100 0800 00000000 00000000 00000000 00000000 ffffffff 00000000}x})")
        << "x";
    QTest::newRow("png that is not a png")
        << QByteArray(R"({\rtf1{\pict\pngblip 89504e470d0a1a0a0000}x})") << "x";
    QTest::newRow("odd hex digits in a picture")
        << QByteArray(R"({\rtf1{\pict\pngblip 123}x})") << "x";
    QTest::newRow("huge font size") << QByteArray(R"({\rtf1\fs99999999999999999999 x})") << "x";
    QTest::newRow("huge font and colour numbers")
        << QByteArray(R"({\rtf1\f99999999999\cf-99999999999 x})") << "x";
    // A 10000-letter control word is dropped whole, and its delimiting space with it.
    QTest::newRow("control word far too long")
        << QByteArray("{\\rtf1 \\" + QByteArray(10000, 'a') + " x}") << "x";
    QTest::newRow("star before text") << QByteArray(R"({\rtf1 \*x})") << "x";
    QTest::newRow("font table never closed") << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial)") << "";
    QTest::newRow("picture never closed") << QByteArray(R"({\rtf1 a{\pict\pngblip 8950)") << "a";
    QTest::newRow("skipped destination never closed")
        << QByteArray(R"({\rtf1 a{\*\foo {{{)") << "a";
    // The length 14 is given because the literal holds a NUL, which would end a C string. NUL and
    // 0x01 are dropped, while 0x7f is kept.
    QTest::newRow("NUL and control bytes") << QByteArray("{\\rtf1 a\0\x01\x7f b}", 14) << "a\x7f b";
}

void TestRtfReader::malformed() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const RtfDocument document = read(rtf);
    QCOMPARE(document.plainText(), text);
    // Building the shown document must cope with whatever the reader kept.
    QTextDocument shown;
    toTextDocument(document, shown);
    // QTextDocument::toPlainText turns no-break spaces into plain spaces, so the expected text is
    // changed the same way.
    QCOMPARE(shown.toPlainText(), QString(text).replace(QChar(0xA0), ' '));
}

void TestRtfReader::randomBytesAfterHeader() {
    // Random bytes biased towards RTF's special characters, so that groups,
    // control words, escapes and pictures all get exercised.
    QRandomGenerator random(20240611);
    const QByteArray alphabet("{}\\'*ubinpictfx0123456789abcdef -;\r\n\xe9\x82");
    for (int round = 0; round < 300; ++round) {
        QByteArray rtf("{\\rtf1");
        // Lengths run from 1 to 3999, since bounded's upper limit is exclusive. One character in
        // four is any byte and the rest come from the alphabet.
        const int length = random.bounded(1, 4000);
        for (int i = 0; i < length; ++i) {
            if (random.bounded(4) == 0)
                rtf.append(static_cast<char>(random.bounded(256)));
            else
                rtf.append(alphabet[random.bounded(alphabet.size())]);
        }
        const auto document = readRtf(rtf);
        // Anything after a valid header must be read without being refused, and then built.
        QVERIFY(document.hasValue());
        QTextDocument shown;
        toTextDocument(*document, shown);
    }
}

void TestRtfReader::deepNesting_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    const int levels = 100000;
    const QByteArray open(levels, '{');
    const QByteArray close(levels, '}');
    // The rows expect text nested past the depth cap, like the "x" here, to be left out while the
    // text around it is kept.
    QTest::newRow("balanced") << "{\\rtf1 a" + open + "x" + close + "b}"
                              << "ab";
    QTest::newRow("never closed") << "{\\rtf1 a" + open + "x"
                                  << "a";
    QTest::newRow("inside an ignored destination") << "{\\rtf1 a{\\*\\foo" + open + close + "}b}"
                                                   << "ab";
    // With the root group this nests kMaxGroupDepth - 1 levels, one short of the cap, so "deep"
    // must be kept.
    QTest::newRow("just below the cap") << "{\\rtf1" + QByteArray(kMaxGroupDepth - 2, '{') +
                                               "deep" + QByteArray(kMaxGroupDepth - 2, '}') + "}"
                                        << "deep";
}

void TestRtfReader::deepNesting() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(read(rtf).plainText(), text);
}

void TestRtfReader::textCap() {
    const QByteArray rtf = "{\\rtf1 " + QByteArray(kMaxTextLength + 1000, 'a') + "}";
    const RtfDocument document = read(rtf);
    QVERIFY(document.truncated);
    // The cut text must stay within kMaxTextLength and still keep some text, with truncated set.
    QVERIFY(document.plainText().size() <= kMaxTextLength);
    QVERIFY(document.plainText().size() > 0);
}

void TestRtfReader::fontNameCap() {
    // A font name written as \u escapes is capped like one written as bytes.
    QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 ";
    for (int i = 0; i < 100000; ++i)
        rtf += "\\u65?";
    rtf += ";}}\\f0 x}";
    const RtfDocument document = read(rtf);
    const QString family = document.fonts.value(0).family;
    QVERIFY(family.size() >= 200);
    QVERIFY(family.size() <= 256);
    QCOMPARE(document.plainText(), "x");
}

// The format in effect at a paragraph's end is its mark's: the model keeps
// it, and the built block takes it as its own character format, the one
// text typed into it takes.
void TestRtfReader::paragraphMark() {
    const RtfDocument document =
        read(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Serif Name;}}{\colortbl;\red0\green128\blue0;})"
             R"(\pard\f1\fs22\b\cf1 \par\pard\plain text{\i\par}\pard last})");
    QCOMPARE(document.paragraphs.size(), 3);
    RtfCharFormat designed;
    designed.font = 1;
    // \fs22 is 22 half points, which the built block shows as 11.0 points.
    designed.halfPoints = 22;
    designed.bold = true;
    designed.colour = 1;
    QCOMPARE(document.paragraphs[0].mark, designed);
    QVERIFY(document.paragraphs[0].runs.isEmpty());
    QVERIFY(document.paragraphs[1].mark.italic);
    QVERIFY(!document.paragraphs[1].runs.first().format.italic);
    // The last paragraph, without \par, ends with the document.
    QCOMPARE(document.paragraphs[2].mark, RtfCharFormat{});

    QTextDocument shown;
    toTextDocument(document, shown);
    const QTextBlock empty = shown.begin();
    QVERIFY(empty.text().isEmpty());
    // Checks both the block's own character format and the cursor's, which is what text typed into
    // the empty block takes.
    for (const QTextCharFormat& format : {empty.charFormat(), QTextCursor(empty).charFormat()}) {
        QCOMPARE(format.fontFamilies().toStringList(), QStringList{"Serif Name"});
        QCOMPARE(format.fontPointSize(), 11.0);
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QCOMPARE(format.foreground().color(), QColor(0, 128, 0));
    }
    QVERIFY(empty.next().charFormat().fontItalic());
    // The second block's format is italic from its mark, while its first fragment, "text", is not.
    QVERIFY(!empty.next().begin().fragment().charFormat().fontItalic());
}

void TestRtfReader::keptInputs() {
    // Sample documents for the fuzzer and every input that ever crashed it:
    // each is read (or refused with a reason) and built without a crash.
    const QDir folder(qEnvironmentVariable("TOLVANE_TEST_DATA") + "/rtf");
    // Requiring tables.rtf catches a wrong TOLVANE_TEST_DATA path, where the list would be empty
    // and the loop would check nothing.
    const QStringList files = folder.entryList(QDir::Files);
    QVERIFY(files.contains("tables.rtf"));
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const auto document = readRtf(file.readAll());
        if (!document) {
            // A refused file must carry a reason, and only a read file must build into non-empty
            // text.
            QVERIFY2(!document.error().reason.isEmpty(), qPrintable(name));
            continue;
        }
        QTextDocument shown;
        toTextDocument(*document, shown);
        QVERIFY2(!shown.toPlainText().isEmpty(), qPrintable(name));
    }
}

// Every row must be refused as not RTF, since "{\rtf" must come first, after at most leading
// whitespace.
void TestRtfReader::notRtf_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only whitespace") << QByteArray(" \r\n");
    QTest::newRow("plain text") << QByteArray("Hello, world");
    QTest::newRow("header cut short") << QByteArray("{\\rt");
    QTest::newRow("no opening brace") << QByteArray("\\rtf1 text}");
    QTest::newRow("another group first") << QByteArray("{{\\rtf1 x}}");
    QTest::newRow("text before header") << QByteArray("x{\\rtf1 y}");
    QTest::newRow("png bytes") << QByteArray::fromHex("89504e470d0a1a0a");
}

void TestRtfReader::notRtf() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!readRtf(bytes).hasValue());
}

void TestRtfReader::corpus() {
    const QString folder = corpusFolder();
    REQUIRE_HERE(!folder.isEmpty() && QDir(folder).exists(),
                 QStringLiteral("the public corpus (TOLVANE_CORPUS)"));
    int files = 0;
    // Walks subfolders too, so the rtfjs files are included.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const auto document = readRtf(file.readAll());
        QVERIFY2(document.hasValue(), qPrintable(path));
        // Two of the files hold nothing but a picture.
        QVERIFY2(!document->plainText().trimmed().isEmpty() || !document->pictures.isEmpty(),
                 qPrintable(path));
        // No corpus file may hit the text cap.
        QVERIFY2(!document->truncated, qPrintable(path));
        QTextDocument shown;
        toTextDocument(*document, shown);
        QVERIFY2(!shown.isEmpty(), qPrintable(path));
        ++files;
    }
    // At least 19 files must be found, so a wrong or partly copied folder fails.
    QVERIFY(files >= 19);
}

void TestRtfReader::corpusChosenText_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeText");
    QTest::addColumn<int>("pictures");

    // With wholeText true the plain text must equal the row's text. Otherwise it only has to
    // contain it.
    QTest::newRow("implicit last paragraph")
        << "rtfjs/implicit-par-source.rtf"
        << "    LINE1 - APPLE\n    LINE2 - BANANA\n    LINE3 - CLEAN" << true << 0;
    QTest::newRow("one paragraph") << "rtfjs/rtf-simple1.rtf"
                                   << "This is a simple one paragraph document." << true << 0;
    QTest::newRow("accents, a symbol and a surrogate pair")
        << "rtfjs/pile-of-poo-source.rtf"
        << QString::fromUtf8("Iñtërnâtiônàlizætiøn☃") + QString::fromUcs4(U"\U0001F4A9") << true
        << 0;
    QTest::newRow("hyperlinks show their text")
        << "rtfjs/hyperlink-source.rtf"
        << "This is a document with\na hyperlink to this project.\n"
           "And an unsafe link link in a paragraph that should be centered.\n"
           "And this last paragraph should be left-aligned again."
        << true << 0;
    // The leading "\n" expects an empty first paragraph before the first line.
    QTest::newRow("colour table and info skipped")
        << "rtfjs/colors-source.rtf"
        << "\nNormal Line 1\nNormal Line 2\nColored Line\nHighlighted Line\n"
           "Colored & Highlighted Line"
        << true << 0;
    QTest::newRow("shift-jis escapes from a charset 128 font")
        << "rtfjs/infer-double-width-source.rtf"
        << QString::fromUtf8("要やフぎば要立クモフ刑香カルオ洋8宮ニルネ前察") << false << 0;
    QTest::newRow("double-byte and half-width kana in cp932")
        << "rtfjs/japanese-single-double-byte-source.rtf"
        << QString::fromUtf8("ｺﾝﾄﾛｰﾙ ﾊﾟﾈﾙ ｜ｷｰﾎﾞｰﾄﾞ ｜言語 ｜日本語 (MSIME95)") << false << 0;
    // The double space in "a bit of  text" is where the hidden text was left out.
    QTest::newRow("hidden text left out")
        << "rtfjs/sample-source.rtf"
        << QString::fromUtf8(
               "Hi! I’m a test file. This is some bold text, and some italic "
               "text, as well as some underline text. And a bit of  text.")
        << false << 0;
    QTest::newRow("metafile pictures") << "rtfjs/wmf-source.rtf"
                                       << "Sarnoff JND Vision Model" << false << 40;
    QTest::newRow("enhanced metafile pictures")
        << "rtfjs/wmf-and-emf-source.rtf"
        << "Technology Solution System Integration Test Process" << false << 2;
    // An empty text with wholeText true means the file's plain text must be empty, leaving only
    // its picture.
    QTest::newRow("png in hex") << "rtfjs/rtf-simplepng.rtf"
                                << "" << true << 1;
    QTest::newRow("png in binary") << "rtfjs/rtf-simplepngbin.rtf"
                                   << "" << true << 1;
}

void TestRtfReader::corpusChosenText() {
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(bool, wholeText);
    QFETCH(int, pictures);
    const QString folder = corpusFolder();
    REQUIRE_HERE(!folder.isEmpty() && QDir(folder).exists(),
                 QStringLiteral("the public corpus (TOLVANE_CORPUS)"));
    QFile in(folder + "/" + file);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(in.fileName()));
    const RtfDocument document = read(in.readAll());
    if (wholeText)
        QCOMPARE(document.plainText(), text);
    else
        QVERIFY2(document.plainText().contains(text), qPrintable(text));
    QCOMPARE(document.pictures.size(), pictures);
    // Only PNG pictures are decoded here, and each must decode.
    for (const RtfPicture& picture : document.pictures) {
        if (picture.type == RtfPictureType::Png)
            QVERIFY(decodeRtfPicture(picture).hasValue());
    }
}

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
