// What a real word processor makes of the RTF writer's files: LibreOffice
// Writer, run headless, converts them to HTML, and the text and formats in
// its HTML are compared with what was written.
#include "MergedTable.h"
#include "Requirement.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "formats/rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

using namespace formats::rtf;

namespace {

struct Element {
    QString name;
    QString attributes;
};

// A stretch of text in the HTML with the elements open around it, outermost
// first.
struct TextNode {
    QString text;
    QList<Element> open;
};

QString decodeEntities(QString text) {
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    text.replace("&nbsp;", QString(QChar::Nbsp)).replace("&amp;", "&");
    return text;
}

// The text of the body with its open elements: enough of an HTML reader for
// the HTML that LibreOffice writes (quoted attributes, no '>' inside them).
QList<TextNode> textNodes(const QString& html) {
    static const QRegularExpression tag("<(/?)([A-Za-z0-9]+)([^>]*)>");
    static const QStringList empty{"meta", "img", "br", "col", "link", "hr", "colgroup"};
    QList<TextNode> nodes;
    QList<Element> open;
    qsizetype at = html.indexOf("<body");
    for (auto it = tag.globalMatch(html, at); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString between = decodeEntities(html.mid(at, match.capturedStart() - at));
        if (!between.trimmed().isEmpty())
            nodes.append({between.simplified(), open});
        at = match.capturedEnd();
        const QString name = match.captured(2).toLower();
        if (match.captured(1) == "/") {
            for (qsizetype i = open.size() - 1; i >= 0; --i) {
                if (open[i].name == name) {
                    open.resize(i);
                    break;
                }
            }
        } else if (!empty.contains(name) && !match.captured(3).endsWith('/')) {
            open.append({name, match.captured(3)});
        }
    }
    return nodes;
}

QString bodyText(const QList<TextNode>& nodes) {
    QStringList parts;
    for (const TextNode& node : nodes)
        parts << node.text;
    return parts.join(' ');
}

// The elements around the first text holding `word`; empty when none does.
QList<Element> around(const QList<TextNode>& nodes, const QString& word) {
    for (const TextNode& node : nodes) {
        if (node.text.contains(word))
            return node.open;
    }
    return {};
}

// Whether an element of that name (any name when empty) is open, with the
// attribute text (any when empty).
bool has(const QList<Element>& open, const QString& name, const QString& attribute = {}) {
    return std::any_of(open.begin(), open.end(), [&](const Element& element) {
        return (name.isEmpty() || element.name == name) &&
               (attribute.isEmpty() || element.attributes.contains(attribute, Qt::CaseInsensitive));
    });
}

QString describe(const QList<Element>& open) {
    QStringList parts;
    for (const Element& element : open)
        parts << "<" + element.name + element.attributes + ">";
    return parts.join("");
}

QTextCharFormat font(const QString& family, double points) {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    format.setFontPointSize(points);
    return format;
}

QByteArray formatsDocument() {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    QTextCharFormat big = font("Liberation Sans", 20);
    big.setFontWeight(QFont::Bold);
    cursor.insertText("Big", big);

    cursor.insertBlock(QTextBlockFormat());
    QTextCharFormat italic = font("Liberation Serif", 11);
    italic.setFontItalic(true);
    cursor.insertText("slanted ", italic);
    QTextCharFormat underline = font("Liberation Sans", 12);
    underline.setFontUnderline(true);
    cursor.insertText("under ", underline);
    QTextCharFormat strike = font("Liberation Sans", 12);
    strike.setFontStrikeOut(true);
    cursor.insertText("struck ", strike);
    QTextCharFormat red = font("Liberation Sans", 12);
    red.setForeground(QColor(0xC0, 0, 0));
    cursor.insertText("red ", red);
    cursor.insertText("Привет", font("DejaVu Sans", 12));

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    cursor.insertText("rightward", font("Liberation Sans", 12));
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    cursor.insertBlock(justified);
    cursor.insertText("justified", font("Liberation Sans", 12));
    return writeRtf(document);
}

QByteArray pictureDocument() {
    QTextDocument document;
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    document.addResource(QTextDocument::ImageResource, QUrl("blue"), image);
    QTextCursor cursor(&document);
    cursor.insertText("before ");
    QTextImageFormat picture;
    picture.setName("blue");
    picture.setWidth(40);
    picture.setHeight(20);
    cursor.insertImage(picture);
    cursor.insertText(" after");
    return writeRtf(document);
}

QByteArray tableDocument() {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("above");
    QTextTableFormat format;
    format.setBorder(1);
    insertMergedTable(cursor, format);
    return writeRtf(document);
}

// A table with a table in one of its cells, and one more inside that.
QByteArray nestedTableDocument() {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("above");
    QTextTable* outer = cursor.insertTable(2, 2);
    outer->cellAt(0, 0).firstCursorPosition().insertText("outerA");
    QTextCursor inCell = outer->cellAt(0, 1).firstCursorPosition();
    inCell.insertText("before");
    QTextTable* nested = inCell.insertTable(2, 2);
    const QStringList texts{"n1", "n2", "n3"};
    for (int i = 0; i < 3; ++i)
        nested->cellAt(i / 2, i % 2).firstCursorPosition().insertText(texts[i]);
    QTextTable* deepest = nested->cellAt(1, 1).firstCursorPosition().insertTable(1, 1);
    deepest->cellAt(0, 0).firstCursorPosition().insertText("deepest");
    QTextCursor afterNested = nested->lastCursorPosition();
    afterNested.movePosition(QTextCursor::NextBlock);
    afterNested.insertText("after");
    outer->cellAt(1, 0).firstCursorPosition().insertText("outerB");
    outer->cellAt(1, 1).firstCursorPosition().insertText("outerC");
    return writeRtf(document);
}

// A file from another writer, read, built and written again by us.
QByteArray rewritten(const QByteArray& original) {
    const auto parsed = readRtf(original);
    if (!parsed)
        return {};
    QTextDocument document;
    toTextDocument(*parsed, document);
    return writeRtf(document);
}

}  // namespace

class TestRtfLibreOffice : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString m_converted;
    QByteArray m_original;

    QList<TextNode> converted(const QString& name) {
        QFile file(m_converted + "/" + name + ".html");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return textNodes(QString::fromUtf8(file.readAll()));
    }

private slots:
    // LibreOffice takes seconds to start, so every file is converted in one
    // run here, and the tests below read the results.
    void initTestCase() {
        const QString office = QStandardPaths::findExecutable("soffice");
        REQUIRE_HERE(!office.isEmpty(), QStringLiteral("LibreOffice Writer (soffice)"));
        QFile hello(qEnvironmentVariable("TOLVANE_TEST_DATA") + "/rtf/hello.rtf");
        QVERIFY(hello.open(QIODevice::ReadOnly));
        m_original = hello.readAll();
        const QList<std::pair<QString, QByteArray>> files{
            {"formats", formatsDocument()}, {"picture", pictureDocument()},
            {"table", tableDocument()},     {"nested", nestedTableDocument()},
            {"hello-original", m_original}, {"hello-rewritten", rewritten(m_original)},
        };
        QStringList arguments{
            "-env:UserInstallation=" + QUrl::fromLocalFile(m_folder.filePath("profile")).toString(),
            "--headless",
            "--convert-to",
            "html",
            "--outdir",
            m_folder.filePath("out")};
        for (const auto& [name, bytes] : files) {
            QFile file(m_folder.filePath(name + ".rtf"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            arguments << file.fileName();
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(office, arguments);
        QVERIFY(process.waitForFinished(240000));
        QVERIFY2(process.exitCode() == 0, process.readAll().constData());
        m_converted = m_folder.filePath("out");
    }

    void textAndFormats() {
        const QList<TextNode> nodes = converted("formats");
        QVERIFY(!nodes.isEmpty());
        QCOMPARE(bodyText(nodes),
                 QString("Big slanted under struck red Привет rightward justified"));

        const QList<Element> big = around(nodes, "Big");
        QVERIFY2(has(big, "p", "align=\"center\"") && has(big, "b") &&
                     has(big, "font", "face=\"Liberation Sans") &&
                     has(big, "font", "font-size: 20pt"),
                 qPrintable(describe(big)));
        const QList<Element> slanted = around(nodes, "slanted");
        QVERIFY2(has(slanted, "i") && !has(slanted, "b") &&
                     has(slanted, "font", "face=\"Liberation Serif") &&
                     has(slanted, "font", "font-size: 11pt"),
                 qPrintable(describe(slanted)));
        QVERIFY2(has(around(nodes, "under"), "u"), qPrintable(describe(around(nodes, "under"))));
        QVERIFY2(has(around(nodes, "struck"), "strike") || has(around(nodes, "struck"), "s") ||
                     has(around(nodes, "struck"), "del"),
                 qPrintable(describe(around(nodes, "struck"))));
        QVERIFY2(has(around(nodes, "red"), "font", "color=\"#c00000\""),
                 qPrintable(describe(around(nodes, "red"))));
        QVERIFY2(!has(around(nodes, "under"), "font", "color="),
                 qPrintable(describe(around(nodes, "under"))));
        QVERIFY2(has(around(nodes, "rightward"), "p", "align=\"right\""),
                 qPrintable(describe(around(nodes, "rightward"))));
        QVERIFY2(has(around(nodes, "justified"), "p", "align=\"justify\""),
                 qPrintable(describe(around(nodes, "justified"))));
    }

    void picture() {
        QFile file(m_converted + "/picture.html");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QCOMPARE(bodyText(textNodes(html)), QString("before after"));
        static const QRegularExpression image(
            "<img src=\"([^\"]+)\"[^>]*width=\"(\\d+)\"[^>]*height=\"(\\d+)\"");
        const QRegularExpressionMatch match = image.match(html);
        QVERIFY2(match.hasMatch(), qPrintable(html));
        QCOMPARE(match.captured(2).toInt(), 40);
        QCOMPARE(match.captured(3).toInt(), 20);
        const QImage exported(m_converted + "/" +
                              QUrl::fromPercentEncoding(match.captured(1).toUtf8()));
        QVERIFY(!exported.isNull());
        QCOMPARE(QColor(exported.pixel(exported.width() / 2, exported.height() / 2)),
                 QColor(0, 0, 255));
    }

    void table() {
        QFile file(m_converted + "/table.html");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const QList<TextNode> nodes = textNodes(html);
        QCOMPARE(bodyText(nodes), QString("above wide c0 a1 b1 tall a2 b2"));
        QCOMPARE(html.count("<tr"), 3);
        QVERIFY2(has(around(nodes, "wide"), "td", "colspan=\"2\""),
                 qPrintable(describe(around(nodes, "wide"))));
        QVERIFY2(has(around(nodes, "tall"), "td", "rowspan=\"2\""),
                 qPrintable(describe(around(nodes, "tall"))));
        QVERIFY2(has(around(nodes, "a2"), "td", "#ffff00"),
                 qPrintable(describe(around(nodes, "a2"))));
        QVERIFY2(has(around(nodes, "b1"), "td", "border"),
                 qPrintable(describe(around(nodes, "b1"))));
        QVERIFY2(!has(around(nodes, "b1"), "td", "#ffff00"),
                 qPrintable(describe(around(nodes, "b1"))));
    }

    // Tables inside cells are tables inside cells there too, three deep.
    void nestedTables() {
        QFile file(m_converted + "/nested.html");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<TextNode> nodes = textNodes(QString::fromUtf8(file.readAll()));
        QCOMPARE(bodyText(nodes),
                 QString("above outerA before n1 n2 n3 deepest after outerB outerC"));
        const auto depth = [&](const QString& word) {
            const QList<Element> open = around(nodes, word);
            return std::count_if(open.begin(), open.end(),
                                 [](const Element& element) { return element.name == "table"; });
        };
        const QList<std::pair<QString, int>> depths{
            {"above", 0},   {"outerA", 1}, {"before", 1}, {"n1", 2},     {"n3", 2},
            {"deepest", 3}, {"after", 1},  {"outerB", 1}, {"outerC", 1},
        };
        for (const auto& [word, wanted] : depths)
            QVERIFY2(depth(word) == wanted,
                     qPrintable(word + ": " + describe(around(nodes, word))));
    }

    // A file from another word processor, read and written again by us,
    // shows the same text and formats in LibreOffice as the original.
    void rewrittenFileMatchesTheOriginal() {
        const QList<TextNode> original = converted("hello-original");
        const QList<TextNode> ours = converted("hello-rewritten");
        QVERIFY(!original.isEmpty());
        QCOMPARE(bodyText(ours), bodyText(original));
        for (const QString& word : QStringList{"Welcome", "bold", "red", "café", "Times"}) {
            const QList<Element> theirs = around(original, word);
            const QList<Element> mine = around(ours, word);
            for (const QString& element : QStringList{"b", "i", "u"})
                QCOMPARE(has(mine, element), has(theirs, element));
            for (const QString& attribute : QStringList{"align=\"center\"", "color=\"#c00000\"",
                                                        "Times New Roman", "font-size: 16pt"})
                QVERIFY2(has(mine, {}, attribute) == has(theirs, {}, attribute),
                         qPrintable(word + ": " + describe(mine) + " against " + describe(theirs)));
        }
    }
};

QTEST_MAIN(TestRtfLibreOffice)
#include "test_rtf_libreoffice.moc"
