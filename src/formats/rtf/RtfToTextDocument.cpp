/*
 * Turns a parsed RTF document into the content of a QTextDocument. toTextDocument clears the
 * target and hands it to a Builder, which walks the paragraphs in order inside one edit block,
 * keeping a Block state that says whether the cursor's block is still empty. Where a table one
 * level deeper starts at a paragraph, found through a map keyed by first paragraph and depth,
 * insertTable builds a QTextTable, merges its cells and fills each cell by calling
 * insertParagraphs again with the cell's paragraph range. Pictures are decoded through the picture
 * decoder and charged against two running byte totals that the Builder shares across the whole
 * document.
 */
#include "formats/rtf/RtfToTextDocument.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextOption>
#include <QTextTable>
#include <QTextTableCellFormat>
#include <QTextTableFormat>
#include <QUrl>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace formats::rtf {

namespace {

// 1440 twips to the inch over 96 pixels to the inch; 720 twips of indent become 48 pixels.
constexpr double kTwipsPerPixel = 15.0;

// A negative font number means the document's default font. The family is set only when the font
// table has the number and a non-empty name. halfPoints of 24 gives 12 points. The foreground is
// set only for an in-range, non-automatic colour entry; otherwise it stays unset and the text
// takes the target's default colour.
QTextCharFormat charFormat(const RtfDocument& document, const RtfCharFormat& format) {
    QTextCharFormat result;
    const int fontNumber = format.font < 0 ? document.defaultFont : format.font;
    const auto font = document.fonts.constFind(fontNumber);
    if (font != document.fonts.cend() && !font->family.isEmpty())
        result.setFontFamilies(QStringList{font->family});
    result.setFontPointSize(format.halfPoints / 2.0);
    result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    result.setFontItalic(format.italic);
    result.setFontUnderline(format.underline);
    result.setFontStrikeOut(format.strike);
    if (format.colour >= 0 && format.colour < document.colours.size()) {
        const RtfColour& colour = document.colours[format.colour];
        if (!colour.automatic)
            result.setForeground(QColor(colour.red, colour.green, colour.blue));
    }
    switch (format.position) {
        case VerticalPosition::Superscript:
            result.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            break;
        case VerticalPosition::Subscript:
            result.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            break;
        case VerticalPosition::Normal:
            break;
    }
    return result;
}

// Left, and any value the switch does not name, falls through to AlignLeft.
Qt::Alignment alignmentOf(RtfAlignment alignment) {
    switch (alignment) {
        case RtfAlignment::Left:
            break;
        case RtfAlignment::Centre:
            return Qt::AlignHCenter;
        case RtfAlignment::Right:
            return Qt::AlignRight;
        case RtfAlignment::Justify:
            return Qt::AlignJustify;
    }
    return Qt::AlignLeft;
}

// Every length is in twips and divided by 15, keeping its sign, so a negative first-line indent
// stays a hanging indent. Every tab stop becomes a left tab; a stop at 1440 twips lands at 96
// pixels.
QTextBlockFormat blockFormat(const RtfParagraphFormat& format) {
    QTextBlockFormat result;
    result.setAlignment(alignmentOf(format.alignment));
    result.setLeftMargin(format.leftIndent / kTwipsPerPixel);
    result.setRightMargin(format.rightIndent / kTwipsPerPixel);
    result.setTextIndent(format.firstLineIndent / kTwipsPerPixel);
    result.setTopMargin(format.spaceBefore / kTwipsPerPixel);
    result.setBottomMargin(format.spaceAfter / kTwipsPerPixel);
    if (!format.tabStops.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        for (int stop : format.tabStops)
            tabs.append(QTextOption::Tab(stop / kTwipsPerPixel, QTextOption::LeftTab));
        result.setTabPositions(tabs);
    }
    return result;
}

// Single and Thick both draw solid, and so does any unnamed style. Thickness is applied by
// borderWidth, not by the style.
QTextFrameFormat::BorderStyle borderStyleOf(RtfBorderStyle style) {
    switch (style) {
        case RtfBorderStyle::None:
            return QTextFrameFormat::BorderStyle_None;
        case RtfBorderStyle::Single:
        case RtfBorderStyle::Thick:
            break;
        case RtfBorderStyle::Double:
            return QTextFrameFormat::BorderStyle_Double;
        case RtfBorderStyle::Dotted:
            return QTextFrameFormat::BorderStyle_Dotted;
        case RtfBorderStyle::Dashed:
            return QTextFrameFormat::BorderStyle_Dashed;
        case RtfBorderStyle::DotDash:
            return QTextFrameFormat::BorderStyle_DotDash;
        case RtfBorderStyle::DotDotDash:
            return QTextFrameFormat::BorderStyle_DotDotDash;
        case RtfBorderStyle::Inset:
            return QTextFrameFormat::BorderStyle_Inset;
        case RtfBorderStyle::Outset:
            return QTextFrameFormat::BorderStyle_Outset;
        case RtfBorderStyle::Groove:
            return QTextFrameFormat::BorderStyle_Groove;
        case RtfBorderStyle::Ridge:
            return QTextFrameFormat::BorderStyle_Ridge;
    }
    return QTextFrameFormat::BorderStyle_Solid;
}

// What the document builder is working on: the document, the tables by
// where they start, and what the pictures may still take.
class Builder {
public:
    // emplace leaves an existing key alone, so only the first of several tables with the same
    // first paragraph and depth is ever looked up.
    Builder(const RtfDocument& document, QTextDocument& target)
        : m_document(document), m_target(target) {
        for (qsizetype t = 0; t < document.tables.size(); ++t) {
            const RtfTable& table = document.tables[t];
            m_tables.emplace(std::pair(table.firstParagraph, table.depth), t);
        }
    }

    // The cursor starts in the new document's one empty block, hence Fresh. The single edit block
    // groups the whole build into one undo step.
    void build() {
        QTextCursor cursor(&m_target);
        cursor.beginEditBlock();
        insertParagraphs(cursor, 0, m_document.paragraphs.size(), 0, Block::Fresh);
        cursor.endEditBlock();
    }

private:
    // Whether the cursor's block is the empty one the next paragraph takes,
    // or holds a paragraph already, so that the next one needs a block of its
    // own.
    enum class Block : std::uint8_t { Fresh, Used };

    // Paragraphs [first, end) `depth` tables deep, with the tables one level
    // deeper that start among them.
    Block insertParagraphs(QTextCursor& cursor, qsizetype first, qsizetype end, int depth,
                           Block block) {
        // The bound also stops at the document's paragraph count, so a range running past it ends
        // there. Tables are looked up at depth + 1, so the body (depth 0) finds tables of depth 1,
        // and a cell of a depth-1 table finds depth-2 tables.
        for (qsizetype p = first; p < end && p < m_document.paragraphs.size();) {
            const auto table = m_tables.find(std::pair(p, depth + 1));
            if (table != m_tables.end()) {
                const RtfTable& nested = m_document.tables[table->second];
                insertTable(cursor, nested);
                // insertTable leaves the cursor in the empty block after the table, which the next
                // paragraph takes.
                block = Block::Fresh;
                // max with p + 1 makes the loop advance even when a table's end is not past its
                // start.
                p = std::max(nested.endParagraph, p + 1);
                continue;
            }
            const RtfParagraph& paragraph = m_document.paragraphs[p];
            // The block's own character format is its paragraph mark's. The
            // first block of a table cell shares it with the cell, whose
            // format it is merged into.
            const QTextCharFormat mark = charFormat(m_document, paragraph.mark);
            // A Fresh block is reused in place. A Used one is followed by a new block carrying the
            // paragraph's format and mark.
            if (block == Block::Fresh) {
                cursor.setBlockFormat(blockFormat(paragraph.format));
                cursor.mergeBlockCharFormat(mark);
            } else {
                cursor.insertBlock(blockFormat(paragraph.format), mark);
            }
            block = Block::Used;
            insertRuns(cursor, paragraph);
            ++p;
        }
        return block;
    }

    void insertRuns(QTextCursor& cursor, const RtfParagraph& paragraph) {
        for (const RtfRun& run : paragraph.runs) {
            if (run.picture < 0)
                cursor.insertText(run.text, charFormat(m_document, run.format));
            else
                insertPicture(cursor, run.picture);
        }
    }

    // ---- Tables ----

    void insertTable(QTextCursor& cursor, const RtfTable& table) {
        const int rows = static_cast<int>(table.rows.size());
        const int columns = table.columnCount();
        // With no rows or columns nothing is inserted and the cursor stays put. The caller still
        // skips the table's paragraphs.
        if (rows < 1 || columns < 1)
            return;
        QTextTable* shown = cursor.insertTable(rows, columns, tableFormat(table));
        // Merges happen before any cell is filled, so cellAt below returns the merged cell. Only
        // root cells, those with mergedIntoRow below 0, start a merge.
        for (int r = 0; r < rows; ++r) {
            for (const RtfTableCell& cell : table.rows[r].cells) {
                if (cell.mergedIntoRow < 0 && (cell.rowSpan > 1 || cell.columnSpan > 1))
                    shown->mergeCells(r, cell.column, cell.rowSpan, cell.columnSpan);
            }
        }
        for (int r = 0; r < rows; ++r) {
            const RtfTableRow& row = table.rows[r];
            for (qsizetype c = 0; c < row.cells.size(); ++c) {
                const RtfTableCell& cell = row.cells[c];
                if (cell.mergedIntoRow >= 0) {
                    insertMergedText(table, cell, *shown);
                    continue;
                }
                // The grid column is used, not the index c within the row, since spanning cells
                // leave gaps in the row's list.
                QTextTableCell place = shown->cellAt(r, cell.column);
                place.setFormat(cellFormat(table, r, cell));
                QTextCursor inCell = place.firstCursorPosition();
                // Passing the table's depth lets insertParagraphs find the tables nested one level
                // deeper inside this cell.
                insertParagraphs(inCell, cell.firstParagraph, cell.endParagraph, table.depth,
                                 Block::Fresh);
            }
        }
        // Moves the caller's cursor past the table into the block that follows it.
        cursor = shown->lastCursorPosition();
        cursor.movePosition(QTextCursor::NextBlock);
    }

    // A cell merged into another normally holds nothing; what it does hold
    // follows the text of the cell it is merged into.
    void insertMergedText(const RtfTable& table, const RtfTableCell& cell, QTextTable& shown) {
        // The loop stops at the first paragraph that has runs; a cell whose paragraphs all lack
        // runs adds nothing.
        bool empty = true;
        for (qsizetype p = cell.firstParagraph; p < cell.endParagraph && empty; ++p)
            empty = m_document.paragraphs[p].runs.isEmpty();
        if (empty)
            return;
        const RtfTableCell& root = table.rows[cell.mergedIntoRow].cells[cell.mergedIntoCell];
        // Text is appended at the end of the root cell. Block::Used makes it start in a new block
        // after the root's own text.
        QTextCursor inCell = shown.cellAt(cell.mergedIntoRow, root.column).lastCursorPosition();
        insertParagraphs(inCell, cell.firstParagraph, cell.endParagraph, table.depth, Block::Used);
    }

    QTextTableFormat tableFormat(const RtfTable& table) const {
        QTextTableFormat format;
        // Each cell draws its own borders; collapsed, neighbours share a line.
        format.setBorderCollapse(true);
        format.setBorder(0);
        format.setCellSpacing(0);
        format.setCellPadding(0);
        format.setMargin(0);
        const RtfRowFormat& first = table.rows.first().format;
        format.setAlignment(first.alignment == RtfAlignment::Justify
                                ? Qt::AlignLeft
                                : alignmentOf(first.alignment));
        // Only a left-aligned table is shifted. Its first edge is clamped at 0: an edge of 1440
        // twips gives a 96-pixel margin, and -108 gives none.
        if (first.alignment == RtfAlignment::Left)
            format.setLeftMargin(std::max(table.columnEdges.first(), 0) / kTwipsPerPixel);
        QList<QTextLength> widths;
        widths.reserve(table.columnCount());
        for (int c = 0; c < table.columnCount(); ++c) {
            // columnEdges is read at c + 1, so it holds columnCount() + 1 edges. Edges {0, 1440,
            // 4320} give widths of 96 and 192 pixels.
            const int twips = table.columnEdges[c + 1] - table.columnEdges[c];
            widths.append(QTextLength(QTextLength::FixedLength, twips / kTwipsPerPixel));
        }
        format.setColumnWidthConstraints(widths);
        return format;
    }

    QTextTableCellFormat cellFormat(const RtfTable& table, int r, const RtfTableCell& cell) const {
        const RtfRowFormat& row = table.rows[r].format;
        const RtfCellFormat& format = cell.format;
        QTextTableCellFormat result;
        // Padding: the cell's own, else the row's, else half the gap
        // between cells at the sides and none above and below.
        const auto padding = [](int own, int ofRow, int fallback) {
            // Negative values mean unset. With no cell or row padding and a gap of 108 twips, the
            // sides get 7.2 pixels and the top and bottom 0.
            return (own >= 0 ? own : ofRow >= 0 ? ofRow : fallback) / kTwipsPerPixel;
        };
        result.setLeftPadding(padding(format.padding.left, row.padding.left, row.gap));
        result.setRightPadding(padding(format.padding.right, row.padding.right, row.gap));
        result.setTopPadding(padding(format.padding.top, row.padding.top, 0));
        result.setBottomPadding(padding(format.padding.bottom, row.padding.bottom, 0));
        // Sides without a border of their own take the row's: its outer
        // lines at the table's edges, its inside lines elsewhere.
        const bool top = r == 0;
        // rowSpan and columnSpan count here, so a cell spanning down to the last row, or across to
        // the last column, takes the row's outer border on that side.
        const bool bottom = r + cell.rowSpan >= table.rows.size();
        const bool left = cell.column == 0;
        const bool right = cell.column + cell.columnSpan >= table.columnCount();
        // A side counts as unset only when its style is None; a cell's own border of any other
        // style wins over the row's.
        const auto pick = [](const RtfBorder& own, const RtfBorder& fallback) {
            return own.style != RtfBorderStyle::None ? own : fallback;
        };
        const RtfBorder topBorder =
            pick(format.borders.top, top ? row.borders.top : row.insideHorizontal);
        const RtfBorder bottomBorder =
            pick(format.borders.bottom, bottom ? row.borders.bottom : row.insideHorizontal);
        const RtfBorder leftBorder =
            pick(format.borders.left, left ? row.borders.left : row.insideVertical);
        const RtfBorder rightBorder =
            pick(format.borders.right, right ? row.borders.right : row.insideVertical);
        result.setTopBorder(borderWidth(topBorder));
        result.setTopBorderStyle(borderStyleOf(topBorder.style));
        result.setTopBorderBrush(colourOf(topBorder.colour, Qt::black));
        result.setBottomBorder(borderWidth(bottomBorder));
        result.setBottomBorderStyle(borderStyleOf(bottomBorder.style));
        result.setBottomBorderBrush(colourOf(bottomBorder.colour, Qt::black));
        result.setLeftBorder(borderWidth(leftBorder));
        result.setLeftBorderStyle(borderStyleOf(leftBorder.style));
        result.setLeftBorderBrush(colourOf(leftBorder.colour, Qt::black));
        result.setRightBorder(borderWidth(rightBorder));
        result.setRightBorderStyle(borderStyleOf(rightBorder.style));
        result.setRightBorderBrush(colourOf(rightBorder.colour, Qt::black));
        const QColor background = shadingOf(format);
        if (background.isValid())
            result.setBackground(background);
        switch (format.verticalAlignment) {
            case RtfCellAlignment::Top:
                result.setVerticalAlignment(QTextCharFormat::AlignTop);
                break;
            case RtfCellAlignment::Centre:
                result.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                break;
            case RtfCellAlignment::Bottom:
                result.setVerticalAlignment(QTextCharFormat::AlignBottom);
                break;
        }
        return result;
    }

    // A drawn border is at least one pixel wide, however thin the document
    // says it is; a thick one is twice its width.
    static double borderWidth(const RtfBorder& border) {
        if (border.style == RtfBorderStyle::None)
            return 0;
        const double width = std::max(border.width / kTwipsPerPixel, 1.0);
        return border.style == RtfBorderStyle::Thick ? 2 * width : width;
    }

    // A colour table entry; `automatic` for the automatic entry or a number
    // past the table's end.
    QColor colourOf(int index, QColor automatic) const {
        if (index < 0 || index >= m_document.colours.size())
            return automatic;
        const RtfColour& colour = m_document.colours[index];
        if (colour.automatic)
            return automatic;
        return QColor(colour.red, colour.green, colour.blue);
    }

    // The background, with the shading's share of the pattern colour mixed
    // in; invalid when the cell has neither.
    QColor shadingOf(const RtfCellFormat& format) const {
        // An invalid QColor stands for "no background", so a cell with neither background nor
        // shading gets none set.
        const QColor background = colourOf(format.background, QColor());
        if (format.shading <= 0)
            return background;
        const QColor base = background.isValid() ? background : QColor(Qt::white);
        const QColor pattern = colourOf(format.pattern, Qt::black);
        // Shading counts in ten-thousandths. For a white base, a black pattern and a shading of
        // 2500, the share is 0.25 and each channel becomes lround(255 - 255 × 0.25) = 191.
        const double share = format.shading / 10000.0;
        const auto mix = [share](int from, int to) {
            return static_cast<int>(std::lround(from + (to - from) * share));
        };
        return QColor(mix(base.red(), pattern.red()), mix(base.green(), pattern.green()),
                      mix(base.blue(), pattern.blue()));
    }

    // ---- Pictures ----

    // Two budgets keep a document's pictures in bounds: the pixels kept for
    // showing, and the pixels decoded on the way (a large bitmap shown small
    // is decoded whole, then scaled down). Both are checked before decoding
    // where the picture's header tells its size.
    void insertPicture(QTextCursor& cursor, int index) {
        if (index < 0 || index >= m_document.pictures.size())
            return;
        const RtfPicture& picture = m_document.pictures[index];
        const QSize wanted = displaySize(picture);
        if (wanted.isValid() && !fits(wanted, m_keptBytes, kMaxDocumentPixelBytes))
            return;
        const std::optional<QSize> decoded = decodedSize(picture, wanted);
        if (decoded) {
            if (!fits(*decoded, m_decodedBytes, kMaxDocumentDecodeBytes))
                return;
            m_decodedBytes += pixelBytes(*decoded);
        }
        Result<QImage> image = decodeRtfPicture(picture, wanted);
        if (!image)
            return;
        if (!decoded)
            m_decodedBytes += pixelBytes(image->size());
        // Without a goal or own size, the shown size comes from the decoded image's size. The kept
        // budget counts the decoded image's pixels, not the shown size.
        const QSize shown = wanted.isValid() ? wanted : displaySize(picture, image->size());
        if (!shown.isValid() || !fits(image->size(), m_keptBytes, kMaxDocumentPixelBytes))
            return;
        m_keptBytes += pixelBytes(image->size());
        // picturesByImageName in the writer builds the same "rtfpicture:N" names, mapping an image
        // back to the document's picture by this index.
        const QString name = QStringLiteral("rtfpicture:%1").arg(index);
        m_target.addResource(QTextDocument::ImageResource, QUrl(name), *image);
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(shown.width());
        format.setHeight(shown.height());
        cursor.insertImage(format);
    }

    // Negative sides count as 0. The product is taken in qsizetype from the first factor on: 40000
    // × 40000 × 4 is 6.4e9, past a 32-bit int.
    static qsizetype pixelBytes(QSize size) {
        return qsizetype(std::max(size.width(), 0)) * std::max(size.height(), 0) * 4;
    }

    // Once used passes the budget, as after a charge made only after decoding, budget - used is
    // negative and every later size fails.
    static bool fits(QSize size, qsizetype used, qsizetype budget) {
        return pixelBytes(size) <= budget - used;
    }

    const RtfDocument& m_document;
    QTextDocument& m_target;
    // Maps a table's first paragraph and depth to its index in document.tables.
    std::map<std::pair<qsizetype, int>, qsizetype> m_tables;
    // Running totals in bytes, 4 per pixel, of the pictures kept and of the pictures decoded so
    // far, checked against kMaxDocumentPixelBytes and kMaxDocumentDecodeBytes.
    qsizetype m_keptBytes = 0;
    qsizetype m_decodedBytes = 0;
};

}  // namespace

// Clearing first leaves the target holding one empty block, which the builder's first paragraph
// takes.
void toTextDocument(const RtfDocument& document, QTextDocument& target) {
    target.clear();
    Builder(document, target).build();
}

}  // namespace formats::rtf
