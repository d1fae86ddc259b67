/*
 * Tests the RTF reader, its conversion into a QTextDocument and the writer, with tables as the
 * focus. Helpers turn the reader's table model and a shown Qt table into one-line strings, so each
 * test can check structure, spans, nesting and text with a single comparison. The data-driven
 * cases feed the structure test. Other tests check row and cell formats, the caps that set the
 * truncated flag, and the Qt tables that are built. One test reads a file converted by LibreOffice
 * and runs only when soffice is found. The last tests take nested tables through writeRtf and
 * back.
 */
#include "Requirement.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "formats/rtf/RtfWriter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

using namespace formats::rtf;

namespace {

// Stops the whole test run with qFatal when readRtf gives no document, quoting the first 80 bytes
// of the input. Because of this, callers can use the result directly, and the parsed document is
// moved out of it.
RtfDocument read(const QByteArray& rtf) {
    auto document = readRtf(rtf);
    if (!document)
        qFatal("not read as RTF: %s", rtf.left(80).constData());
    return std::move(document).value();
}

// Joins the text of the paragraph's runs and drops their formatting, so comparisons see text
// alone.
QString paragraphText(const RtfParagraph& paragraph) {
    QString text;
    for (const RtfRun& run : paragraph.runs)
        text += run.text;
    return text;
}

// A table in a line: its depth, its column edges in braces, then each row in
// brackets with its cells' texts between bars (a cell's paragraphs joined by
// '/'). A cell that spans shows "columns x rows" after its text; a cell
// merged into another shows as '~'.
QString describe(const RtfDocument& document, const RtfTable& table) {
    QStringList edges;
    for (int edge : table.columnEdges)
        edges << QString::number(edge);
    // Gives, for example, "1 {0,1000,2000} " for a depth-1 table whose cells end at 1000 and 2000
    // twips. The first edge is the table's left side, which is 0 unless \trleft moves it.
    QString text = QStringLiteral("%1 {%2} ").arg(table.depth).arg(edges.join(','));
    for (const RtfTableRow& row : table.rows) {
        QStringList cells;
        for (const RtfTableCell& cell : row.cells) {
            // A non-negative mergedIntoRow marks a covered cell, so its paragraphs are not listed
            // and only its owner carries the text.
            if (cell.mergedIntoRow >= 0) {
                cells << QStringLiteral("~");
                continue;
            }
            QStringList paragraphs;
            // The cell's paragraphs form the half-open range [firstParagraph, endParagraph) of
            // document.paragraphs. An empty range shows as an empty string.
            for (qsizetype p = cell.firstParagraph; p < cell.endParagraph; ++p)
                paragraphs << paragraphText(document.paragraphs[p]);
            QString shown = paragraphs.join('/');
            // Only a cell that owns a merge gets a suffix. For example, a cell merged across two
            // columns shows "ab:2x1".
            if (cell.columnSpan != 1 || cell.rowSpan != 1)
                shown += QStringLiteral(":%1x%2").arg(cell.columnSpan).arg(cell.rowSpan);
            cells << shown;
        }
        text += '[' + cells.join('|') + ']';
    }
    return text;
}

// Joins the tables with "; " in the order of document.tables, which lists a nested table before
// the table holding it. A document without tables gives an empty string.
QString describeAll(const RtfDocument& document) {
    QStringList tables;
    for (const RtfTable& table : document.tables)
        tables << describe(document, table);
    return tables.join(QStringLiteral("; "));
}

// The text of a shown cell, its blocks joined by '/', nested tables left out.
QString cellText(const QTextTableCell& cell) {
    QStringList blocks;
    // At a nested table the iterator stands on a frame, and its currentBlock() is invalid there,
    // so the check skips the table.
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (it.currentBlock().isValid())
            blocks << it.currentBlock().text();
    }
    return blocks.join('/');
}

// The tables directly inside a frame (the document's root frame or a cell's).
template <typename Range>
QList<QTextTable*> tablesIn(const Range& range) {
    QList<QTextTable*> tables;
    for (auto it = range.begin(); !it.atEnd(); ++it) {
        // For a plain block currentFrame() is null, and a frame that is not a table fails the
        // cast; both are skipped.
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            tables << table;
    }
    return tables;
}

// A shown table in a line: rows x columns, then its cells in brackets, each
// cell's blocks and tables in order (joined by '/'), tables inside cells
// described the same way. A cell that spans shows "columns x rows" after its
// contents; a place covered by a spanning cell shows as '~'.
QString describeShown(const QTextTable& table) {
    QStringList cells;
    for (int r = 0; r < table.rows(); ++r) {
        for (int c = 0; c < table.columns(); ++c) {
            // For a position covered by a span, cellAt returns the spanning cell, whose origin is
            // elsewhere. Comparing row and column with r and c tells the two cases apart.
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c) {
                cells << QStringLiteral("~");
                continue;
            }
            QStringList items;
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                // A nested table is described recursively in place, so its rows appear inside the
                // outer cell's brackets, as in "before/2x2[...]/after".
                if (const auto* nested = qobject_cast<const QTextTable*>(it.currentFrame()))
                    items << describeShown(*nested);
                else if (it.currentBlock().isValid())
                    items << it.currentBlock().text();
            }
            QString shown = items.join('/');
            if (cell.columnSpan() != 1 || cell.rowSpan() != 1)
                shown += QStringLiteral(":%1x%2").arg(cell.columnSpan()).arg(cell.rowSpan());
            cells << shown;
        }
    }
    // Every grid position gets one entry, covered ones included. A 2x2 table therefore always
    // lists four items.
    return QStringLiteral("%1x%2[%3]").arg(table.rows()).arg(table.columns()).arg(cells.join('|'));
}

// Only top-level tables are listed; the tables inside their cells appear within their
// descriptions.
QString describeShown(const QTextDocument& document) {
    QStringList tables;
    for (const QTextTable* table : tablesIn(*document.rootFrame()))
        tables << describeShown(*table);
    return tables.join(QStringLiteral("; "));
}

// Builds a table format with fixed pixel widths, no cell padding and a one-pixel border. The
// writer's cell edges then follow from the widths: at 15 twips a pixel, widths 200 and 300 give
// edges 3000 and 7500.
QTextTableFormat fixedColumns(const QList<double>& widths) {
    QTextTableFormat format;
    QList<QTextLength> constraints;
    for (double width : widths)
        constraints << QTextLength(QTextLength::FixedLength, width);
    format.setColumnWidthConstraints(constraints);
    format.setCellPadding(0);
    format.setBorder(1);
    return format;
}

// An outer row of two cells in which the second holds a depth-2 row (x, y) described by
// \nesttableprops and then the text B. The outer row definition comes after its cells. The
// \nonesttables group holds a \par for readers without nested tables.
const QByteArray kNested =
    "{\\rtf1\\trowd\\cellx2000\\cellx4000\n"
    "\\pard\\intbl\\itap1 A\\cell\n"
    "\\pard\\intbl\\itap2 x\\nestcell y\\nestcell\n"
    "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}\n"
    "\\pard\\intbl\\itap1 B\\cell\n"
    "\\pard\\intbl\\itap1{\\trowd\\cellx2000\\cellx4000\\row}\n"
    "\\pard after\\par}";

}  // namespace

// Each private slot is a QtTest test case; structure_data supplies the rows that structure runs
// on.
class TestRtfTables : public QObject {
    Q_OBJECT

private slots:
    void structure_data();
    void structure();
    void rowAndCellFormats();
    void caps();
    void builtTable();
    void builtMergesAndNesting();
    void writtenByLibreOffice();
    void nestedTablesWritten();
    void nestedTablesSurviveASave();
};

// In the expected plain text, each cell ends with a tab and each row ends with a newline, as
// "a\tb\t\nc\td\t" shows.
void TestRtfTables::structure_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("tables");
    QTest::addColumn<QString>("text");

    QTest::newRow("definition before the cells")
        << QByteArray(
               "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\intbl c\\cell d\\cell\\row\\pard after\\par}")
        << "1 {0,1000,2000} [a|b][c|d]"
        << "a\tb\t\nc\td\t\nafter";
    // \trleft-100 moves the table's left edge to -100, and the edges defined after the cells still
    // apply to them.
    QTest::newRow("definition after the cells")
        << QByteArray(
               "{\\rtf1\\pard\\intbl a\\cell b\\cell{\\trowd\\trleft-100\\cellx500"
               "\\cellx3000\\row}}")
        << "1 {-100,500,3000} [a|b]"
        << "a\tb\t";
    // With no \cellx, the edges default to steps of 1440 twips from 0.
    QTest::newRow("cells without a definition")
        << QByteArray("{\\rtf1 a\\cell b\\cell\\row c}") << "1 {0,1440,2880} [a|b]"
        << "a\tb\t\nc";
    // An edge not right of the one before it is replaced by that edge plus 1440: 3000, then 4440,
    // then 5880.
    QTest::newRow("cellx out of order")
        << QByteArray(
               "{\\rtf1\\trowd\\cellx3000\\cellx1000\\cellx2000\\intbl a\\cell b\\cell "
               "c\\cell\\row}")
        << "1 {0,3000,4440,5880} [a|b|c]"
        << "a\tb\tc\t";
    // The grid takes the union of all rows' edges, so the one-cell row spans both columns of the
    // finer row.
    QTest::newRow("rows of different cell edges share one grid")
        << QByteArray(
               "{\\rtf1\\trowd\\cellx2000\\intbl wide\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\intbl l\\cell r\\cell\\row}")
        << "1 {0,1000,2000} [wide:2x1][l|r]"
        << "wide\t\nl\tr\t";
    QTest::newRow("cell without row, closed by the body")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\pard b\\par}") << "1 {0,1000} [a]"
        << "a\t\nb";
    QTest::newRow("text after the last cell is a cell")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\row}")
        << "1 {0,1000,2000} [a|b]"
        << "a\tb\t";
    QTest::newRow("table ending the document without row")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b}")
        << "1 {0,1000,2000} [a|b]"
        << "a\tb\t";
    // A row with no cell text makes no table; only its paragraph break stays, which gives "\na".
    QTest::newRow("row without cells") << QByteArray("{\\rtf1\\trowd\\cellx1000\\row a}") << ""
                                       << "\na";
    QTest::newRow("paragraphs in a cell")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl a\\par b\\cell\\row}") << "1 {0,1000} [a/b]"
        << "a\nb\t";
    // The second \cell has no edge left in the definition and no text, so it adds no cell. Its tab
    // is gone from the plain text.
    QTest::newRow("an empty cell too many is dropped")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\cell\\row}") << "1 {0,1000} [a]"
        << "a\t\n";
    QTest::newRow("horizontal merge")
        << QByteArray(
               "{\\rtf1\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000"
               "\\intbl ab\\cell\\cell c\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl d\\cell e\\cell f\\cell\\row}")
        << "1 {0,1000,2000,3000} [ab:2x1|~|c][d|e|f]"
        << "ab\t\tc\t\nd\te\tf\t";
    QTest::newRow("vertical merge")
        << QByteArray(
               "{\\rtf1\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
               "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell c\\cell\\row"
               "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell d\\cell\\row}")
        << "1 {0,1000,2000} [a:1x3|b][~|c][~|d]"
        << "a\tb\t\n\tc\t\n\td\t";
    // The continuing cell ends at 1000 while the first one ends at 2000, so the \clvmrg is ignored
    // and each row keeps its own cells.
    QTest::newRow("vertical merge under a cell of another width is not merged")
        << QByteArray(
               "{\\rtf1\\trowd\\clvmgf\\cellx2000\\intbl a\\cell\\row"
               "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl b\\cell c\\cell\\row}")
        << "1 {0,1000,2000} [a:2x1][b|c]"
        << "a\t\nb\tc\t";
    QTest::newRow("nested table") << kNested << "2 {0,1000,2000} [x|y]; 1 {0,2000,4000} [A|x/y/B]"
                                  << "A\tx\ty\t\nB\t\nafter";
}

// Compares the model and the plain text for each row, and checks that none of these inputs reaches
// a cap.
void TestRtfTables::structure() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, tables);
    QFETCH(QString, text);
    const RtfDocument document = read(rtf);
    QCOMPARE(describeAll(document), tables);
    QCOMPARE(document.plainText(), text);
    QVERIFY(!document.truncated);
}

// In RtfBorder the third value is the colour index, with -1 when no \brdrcf is given. The width is
// 0 when no \brdrw is given. An unset background or padding also reads as -1.
void TestRtfTables::rowAndCellFormats() {
    const RtfDocument document = read(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\trowd\\trgaph108\\trleft-108\\trqc\\trpaddl50\\trpaddfl3"
        "\\trbrdrt\\brdrs\\brdrw10 \\trbrdrh\\brdrdb\\brdrw15\\brdrcf2 "
        "\\clvertalc\\clbrdrt\\brdrth\\brdrw20\\brdrcf1 \\clbrdrb\\brdrdot "
        "\\clcbpat2\\clcfpat1\\clshdng2500\\clpadt80\\clpadft3\\cellx1000"
        "\\clbrdrl\\brdrs\\brdrw10 \\brdrt\\brdrs \\clvertalb\\cellx2000"
        "\\pard\\intbl a\\cell b\\cell\\row}");
    // Only the first row is checked; its cells keep the formats written before their \cellx.
    QCOMPARE(document.tables.size(), 1);
    const RtfTableRow& row = document.tables.first().rows.first();
    QCOMPARE(row.format.gap, 108);
    QCOMPARE(row.format.left, -108);
    QCOMPARE(row.format.alignment, RtfAlignment::Centre);
    QCOMPARE(row.format.padding.left, 50);
    QCOMPARE(row.format.borders.top, (RtfBorder{RtfBorderStyle::Single, 10, -1}));
    QCOMPARE(row.format.insideHorizontal, (RtfBorder{RtfBorderStyle::Double, 15, 2}));
    QCOMPARE(row.format.borders.bottom, RtfBorder{});

    const RtfCellFormat& first = row.cells[0].format;
    QCOMPARE(first.rightEdge, 1000);
    QCOMPARE(first.verticalAlignment, RtfCellAlignment::Centre);
    QCOMPARE(first.borders.top, (RtfBorder{RtfBorderStyle::Thick, 20, 1}));
    QCOMPARE(first.borders.bottom, (RtfBorder{RtfBorderStyle::Dotted, 0, -1}));
    QCOMPARE(first.borders.left, RtfBorder{});
    QCOMPARE(first.background, 2);
    QCOMPARE(first.pattern, 1);
    QCOMPARE(first.shading, 2500);
    // Word's \clpadt is the left padding.
    QCOMPARE(first.padding.left, 80);
    QCOMPARE(first.padding.top, -1);

    // The paragraph border word (\brdrt) does not touch the cell's top border.
    const RtfCellFormat& second = row.cells[1].format;
    QCOMPARE(second.borders.left, (RtfBorder{RtfBorderStyle::Single, 10, -1}));
    QCOMPARE(second.borders.top, RtfBorder{});
    QCOMPARE(second.verticalAlignment, RtfCellAlignment::Bottom);
    QCOMPARE(second.background, -1);
}

// kMaxTableColumns, kMaxTableDepth, kMaxTableCells and kMaxElements come from the reader. Each
// block exceeds one of them and checks the truncated flag.
void TestRtfTables::caps() {
    // A row of 10,000 cells: the cells past the cap join the last one, text
    // and all, and the row definition keeps its first 64 cells.
    QByteArray wide = "{\\rtf1\\trowd";
    for (int c = 1; c <= 10000; ++c)
        wide += "\\cellx" + QByteArray::number(c * 10);
    wide += "\\intbl ";
    for (int c = 0; c < 10000; ++c)
        wide += QByteArray::number(c) + "\\cell ";
    wide += "\\row}";
    const RtfDocument wideDocument = read(wide);
    QVERIFY(wideDocument.truncated);
    QCOMPARE(wideDocument.tables.size(), 1);
    const RtfTable& wideTable = wideDocument.tables.first();
    QCOMPARE(wideTable.rows.first().cells.size(), kMaxTableColumns);
    QCOMPARE(wideTable.columnCount(), kMaxTableColumns);
    const RtfTableCell& last = wideTable.rows.first().cells.last();
    // With the cap at 64, the last cell holds its own paragraph plus the 9,936 past the cap: 10000
    // - 64 + 1 = 9937.
    QCOMPARE(last.endParagraph - last.firstParagraph, 10000 - kMaxTableColumns + 1);
    QVERIFY(wideDocument.plainText().contains("9999"));

    // Nesting past the cap: the text stays, in the deepest table allowed.
    const RtfDocument deep = read("{\\rtf1\\pard\\intbl\\itap1000 deep\\nestcell\\nestrow}");
    QVERIFY(deep.truncated);
    QCOMPARE(deep.tables.size(), kMaxTableDepth);
    QCOMPARE(deep.tables.first().depth, kMaxTableDepth);
    QCOMPARE(deep.plainText().trimmed(), "deep");

    // A table whose grid would pass the cap on grid cells: one row of 64
    // columns over 600 rows of one cell each. It is left out as a table; its
    // text stays.
    QByteArray tall = "{\\rtf1\\trowd";
    for (int c = 1; c <= kMaxTableColumns; ++c)
        tall += "\\cellx" + QByteArray::number(c * 100);
    tall += "\\intbl";
    for (int c = 0; c < kMaxTableColumns; ++c)
        tall += " w\\cell";
    tall += "\\row";
    for (int r = 0; r < 600; ++r)
        tall += "\\trowd\\cellx100\\intbl t\\cell\\row";
    tall += "}";
    // Makes sure the input really does exceed the cell cap: 601 rows times kMaxTableColumns
    // columns of grid.
    QVERIFY(601 * qsizetype{kMaxTableColumns} > kMaxTableCells);
    const RtfDocument tallDocument = read(tall);
    QVERIFY(tallDocument.truncated);
    QVERIFY(tallDocument.tables.isEmpty());
    // Only the 600 one-cell rows contain 't', so the count shows that all their text survived
    // after the table was dropped.
    QCOMPARE(tallDocument.plainText().count('t'), 600);
    QTextDocument shown;
    toTextDocument(tallDocument, shown);
    // With the table left out of the model, the shown document has no table either.
    QCOMPARE(tablesIn(*shown.rootFrame()).size(), 0);

    // A table of 5,000 rows of 6 cells is within the cap.
    QByteArray longRtf = "{\\rtf1";
    // 5,000 rows of 6 cells come to 30,000 grid cells, which must stay under kMaxTableCells for
    // the read to be complete.
    for (int r = 0; r < 5000; ++r)
        longRtf +=
            "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\cellx5000\\cellx6000"
            "\\intbl a\\cell b\\cell c\\cell d\\cell e\\cell f\\cell\\row";
    longRtf += "}";
    const RtfDocument longDocument = read(longRtf);
    QVERIFY(!longDocument.truncated);
    QCOMPARE(longDocument.tables.size(), 1);
    QCOMPARE(longDocument.tables.first().rows.size(), 5000);

    // Paragraphs and runs past kMaxElements are not read.
    QByteArray many = "{\\rtf1 ";
    // Each "\par" is four bytes, so the reserve avoids regrowing the buffer about 100,000 times
    // while it is built.
    many.reserve(kMaxElements * 4 + 64);
    for (qsizetype p = 0; p < kMaxElements + 100; ++p)
        many += "\\par";
    many += " end}";
    const RtfDocument manyDocument = read(many);
    QVERIFY(manyDocument.truncated);
    // The paragraph count stops at the cap even though kMaxElements + 100 paragraph breaks were
    // given.
    QVERIFY(manyDocument.paragraphs.size() <= kMaxElements);
}

// Colour 1 is red and colour 2 is yellow. The first cell sets borders, a yellow background and
// centring, and the second cell sets 50% shading.
void TestRtfTables::builtTable() {
    const RtfDocument document = read(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
        "before\\par"
        "\\trowd\\trgaph90\\clbrdrt\\brdrs\\brdrw30\\brdrcf1 \\clbrdrl\\brdrdb\\brdrw15 "
        "\\clcbpat2\\clvertalc\\cellx1500\\clshdng5000\\cellx4500"
        "\\pard\\intbl\\qc a\\cell b\\cell\\row"
        "\\trowd\\cellx1500\\cellx4500\\pard\\intbl c\\par c2\\cell d\\cell\\row"
        "\\pard after\\par}");
    QTextDocument shown;
    toTextDocument(document, shown);
    const QList<QTextTable*> tables = tablesIn(*shown.rootFrame());
    QCOMPARE(tables.size(), 1);
    QTextTable* table = tables.first();
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    // Twips become pixels at 15 a pixel: edge 1500 gives 100, and 4500 - 1500 = 3000 gives 200.
    QCOMPARE(widths[0], QTextLength(QTextLength::FixedLength, 100));
    QCOMPARE(widths[1], QTextLength(QTextLength::FixedLength, 200));

    QCOMPARE(cellText(table->cellAt(0, 0)), "a");
    QCOMPARE(cellText(table->cellAt(0, 1)), "b");
    QCOMPARE(cellText(table->cellAt(1, 0)), "c/c2");
    QCOMPARE(cellText(table->cellAt(1, 1)), "d");
    // \qc set inside the first cell reaches that cell's block format.
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().blockFormat().alignment(), Qt::AlignHCenter);

    const QTextTableCellFormat first = table->cellAt(0, 0).format().toTableCellFormat();
    // \brdrw30 becomes 2 pixels and \brdrw15 becomes 1, again at 15 twips a pixel.
    QCOMPARE(first.topBorder(), 2.0);
    QCOMPARE(first.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QCOMPARE(first.topBorderBrush().color(), QColor(255, 0, 0));
    QCOMPARE(first.leftBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    QCOMPARE(first.leftBorder(), 1.0);
    QCOMPARE(first.bottomBorderStyle(), QTextFrameFormat::BorderStyle_None);
    QCOMPARE(first.background().color(), QColor(255, 255, 0));
    QCOMPARE(first.verticalAlignment(), QTextCharFormat::AlignMiddle);
    // \trgaph90 becomes the cell's left padding: 90 / 15 = 6 pixels.
    QCOMPARE(first.leftPadding(), 6.0);
    // Half the automatic (black) pattern over the automatic (white) background.
    const QTextTableCellFormat shaded = table->cellAt(0, 1).format().toTableCellFormat();
    QCOMPARE(shaded.background().color(), QColor(128, 128, 128));

    // The text around the table stays in the body, in order.
    const QString text = shown.toPlainText();
    QVERIFY2(text.startsWith("before\n"), qPrintable(text));
    QVERIFY2(text.endsWith("after"), qPrintable(text));
}

// The first cell spans two rows through \clvmgf/\clvmrg, and the second spans two columns through
// \clmgf/\clmrg.
void TestRtfTables::builtMergesAndNesting() {
    const RtfDocument merged = read(
        "{\\rtf1\\trowd\\clvmgf\\cellx1000\\clmgf\\cellx2000\\clmrg\\cellx3000"
        "\\intbl down\\cell across\\cell\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\cellx3000\\intbl\\cell e\\cell f\\cell\\row}");
    QTextDocument shown;
    toTextDocument(merged, shown);
    // value(0) gives nullptr when no table was built, and the QVERIFY then stops the test before
    // the pointer is used.
    QTextTable* table = tablesIn(*shown.rootFrame()).value(0);
    QVERIFY(table != nullptr);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 3);
    QCOMPARE(table->cellAt(0, 0).rowSpan(), 2);
    QCOMPARE(table->cellAt(0, 1).columnSpan(), 2);
    QCOMPARE(cellText(table->cellAt(0, 0)), "down");
    QCOMPARE(cellText(table->cellAt(0, 1)), "across");
    QCOMPARE(cellText(table->cellAt(1, 1)), "e");
    QCOMPARE(cellText(table->cellAt(1, 2)), "f");

    QTextDocument nested;
    toTextDocument(read(kNested), nested);
    QTextTable* outer = tablesIn(*nested.rootFrame()).value(0);
    QVERIFY(outer != nullptr);
    QCOMPARE(outer->rows(), 1);
    QCOMPARE(outer->columns(), 2);
    QCOMPARE(cellText(outer->cellAt(0, 0)), "A");
    // The nested table sits in the outer table's second cell, so it is looked up in that cell, not
    // in the root frame.
    const QList<QTextTable*> inner = tablesIn(outer->cellAt(0, 1));
    QCOMPARE(inner.size(), 1);
    QCOMPARE(inner.first()->columns(), 2);
    QCOMPARE(cellText(inner.first()->cellAt(0, 0)), "x");
    QCOMPARE(cellText(inner.first()->cellAt(0, 1)), "y");
    // B follows the nested table in the same cell, so the cell's text ends with it.
    QVERIFY2(cellText(outer->cellAt(0, 1)).endsWith("B"),
             qPrintable(cellText(outer->cellAt(0, 1))));
    QVERIFY(nested.toPlainText().endsWith("after"));
}

void TestRtfTables::writtenByLibreOffice() {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Skips the test through REQUIRE_HERE when no soffice is on the path.
    REQUIRE_HERE(!office.isEmpty(), QStringLiteral("LibreOffice (soffice)"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile html(folder.filePath(QStringLiteral("table.html")));
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write(R"(<html><body><p>Before</p>
<table border="1" cellspacing="0">
<tr><td colspan="2" bgcolor="#ffff00">across</td><td rowspan="2">down</td></tr>
<tr><td>b1</td><td>b2</td></tr>
<tr><td>c1<table border="1" cellspacing="0"><tr><td>n1</td><td>n2</td></tr></table></td>
<td align="center">c2</td><td>c3</td></tr>
</table><p>After</p></body></html>)");
    html.close();
    QProcess convert;
    convert.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME points to the temporary folder, so any files the converter writes under the home
    // directory stay there and go away with it.
    environment.insert(QStringLiteral("HOME"), folder.path());
    convert.setProcessEnvironment(environment);
    convert.start(office,
                  {QStringLiteral("--headless"), QStringLiteral("--infilter=HTML (StarWriter)"),
                   QStringLiteral("--convert-to"), QStringLiteral("rtf:Rich Text Format"),
                   QStringLiteral("--outdir"), folder.path(), html.fileName()});
    // Waits up to 120,000 ms, two minutes, for the conversion.
    QVERIFY(convert.waitForFinished(120000));
    QFile rtf(folder.filePath(QStringLiteral("table.rtf")));
    // When the file cannot be opened, the converter's error output becomes the failure message.
    QVERIFY2(rtf.open(QIODevice::ReadOnly), convert.readAllStandardError().constData());
    const RtfDocument document = read(rtf.readAll());

    QCOMPARE(document.tables.size(), 2);
    const RtfTable& inner = document.tables[0];
    const RtfTable& outer = document.tables[1];
    QCOMPARE(inner.depth, 2);
    // section(' ', 2) keeps only the rows. The depth and the edges, which depend on the
    // converter's layout, are dropped.
    QCOMPARE(describe(document, inner).section(' ', 2), "[n1|n2]");
    QCOMPARE(outer.depth, 1);
    QCOMPARE(outer.rows.size(), 3);
    QCOMPARE(outer.columnCount(), 3);
    QCOMPARE(describe(document, outer).section(' ', 2),
             "[across:2x1|down:1x2][b1|b2|~][c1/n1/n2/|c2|c3]");
    // Every cell has its borders, and the merged cell its background.
    for (const RtfTableRow& row : outer.rows) {
        for (const RtfTableCell& cell : row.cells)
            QVERIFY(cell.format.borders.right.style != RtfBorderStyle::None);
    }
    const int background = outer.rows[0].cells[0].format.background;
    // The index is checked against the colour table before it is used, so a bad index fails the
    // test instead of reading out of range.
    QVERIFY(background > 0 && background < document.colours.size());
    const RtfColour yellow = document.colours[background];
    QCOMPARE(QColor(yellow.red, yellow.green, yellow.blue), QColor(255, 255, 0));

    QTextDocument shown;
    toTextDocument(document, shown);
    QTextTable* table = tablesIn(*shown.rootFrame()).value(0);
    QVERIFY(table != nullptr);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 3);
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(table->cellAt(0, 2).rowSpan(), 2);
    QCOMPARE(tablesIn(table->cellAt(2, 0)).size(), 1);
    QCOMPARE(table->cellAt(0, 0).format().background().color(), QColor(255, 255, 0));
    QVERIFY(shown.toPlainText().startsWith("Before"));
}

// The writer writes a table in a cell as a nested table, as word processors
// do, and our reader reads it back as one: the same tables, cells, spans
// and texts at every depth, in the model and in the shown document.
void TestRtfTables::nestedTablesWritten() {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("above");
    // The outer table gets fixed widths of 200 and 300 pixels, so its edges in twips can be
    // predicted.
    QTextTable* outer = cursor.insertTable(2, 2, fixedColumns({200, 300}));
    outer->cellAt(0, 0).firstCursorPosition().insertText("A");
    QTextCursor inCell = outer->cellAt(0, 1).firstCursorPosition();
    inCell.insertText("before");
    QTextTable* nested = inCell.insertTable(2, 2, fixedColumns({100, 100}));
    // Merges the nested table's first row across both of its columns.
    nested->mergeCells(0, 0, 1, 2);
    nested->cellAt(0, 0).firstCursorPosition().insertText("n1");
    nested->cellAt(1, 0).firstCursorPosition().insertText("n2");
    // Three deep, in columns that share the cell's width.
    QTextTableFormat free;
    free.setCellPadding(0);
    // No column widths are set, so the deepest table's columns share the nested cell.
    QTextTable* deepest = nested->cellAt(1, 1).firstCursorPosition().insertTable(1, 2, free);
    deepest->cellAt(0, 0).firstCursorPosition().insertText("d1");
    deepest->cellAt(0, 1).firstCursorPosition().insertText("d2");
    QTextCursor afterNested = nested->lastCursorPosition();
    // The block after the nested table's last position is the one that follows the table inside
    // the outer cell, so "after" lands after the table.
    afterNested.movePosition(QTextCursor::NextBlock);
    afterNested.insertText("after");
    outer->cellAt(1, 0).firstCursorPosition().insertText("B");
    outer->cellAt(1, 1).firstCursorPosition().insertText("C");
    const QString shown = describeShown(document);
    QCOMPARE(shown, "2x2[A|before/2x2[n1:2x1|~|n2|/1x2[d1|d2]/]/after|B|C]");

    const QByteArray rtf = writeRtf(document);
    // Each of these words must appear in the written RTF, which shows that the nesting was written
    // at depths 2 and 3.
    for (const char* word : {"\\intbl\\itap2\\", "\\intbl\\itap3\\", "\\nestcell",
                             "{\\*\\nesttableprops\\trowd", "\\nestrow}{\\nonesttables\\par}"})
        QVERIFY2(rtf.contains(word), word);
    const RtfDocument model = read(rtf);
    QVERIFY(!model.truncated);
    // Cell edges from the fixed widths (15 twips a pixel); the deepest
    // table's free columns share its cell.
    QCOMPARE(describeAll(model),
             "3 {0,750,1500} [d1|d2]; "
             "2 {0,1500,3000} [n1:2x1][n2|/d1/d2/]; "
             "1 {0,3000,7500} [A|before/n1/n2//d1/d2//after][B|C]");
    QTextDocument back;
    toTextDocument(model, back);
    // The round trip must give back both the same table structure and the same raw text.
    QCOMPARE(describeShown(back), shown);
    QCOMPARE(back.toRawText(), document.toRawText());
}

// A nested table read from another writer's file comes back as it was shown
// after a save and a reload.
void TestRtfTables::nestedTablesSurviveASave() {
    QTextDocument shown;
    toTextDocument(read(kNested), shown);
    // Shows the nested document, writes it with writeRtf and reads the result again.
    const RtfDocument saved = read(writeRtf(shown));
    QCOMPARE(saved.tables.size(), 2);
    // The reader lists the nested table first, so saved.tables[0] is the inner x|y table.
    QCOMPARE(describe(saved, saved.tables[0]).section(' ', 2), "[x|y]");
    QTextDocument reloaded;
    toTextDocument(saved, reloaded);
    QCOMPARE(describeShown(reloaded), describeShown(shown));
    QCOMPARE(reloaded.toRawText(), shown.toRawText());
}

// QTEST_MAIN supplies main, which runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRtfTables)
#include "test_rtf_tables.moc"
