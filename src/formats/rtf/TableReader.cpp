/*
 * Collects table structure while paragraphs are parsed. Definition words (word) gather per depth
 * into m_definitions, each holding a row format and its cells' formats. Paragraph, cell and row
 * ends drive a stack of open tables (m_levels), where a cell is a half-open range of paragraph
 * indexes. When a row ends, its cells take the definition current at that moment. Tables close
 * innermost first; each is laid out and appended to the document, unless the document's total grid
 * size would pass kMaxTableCells.
 */
#include "formats/rtf/TableReader.h"

#include "formats/rtf/TableLayout.h"

#include <algorithm>
#include <utility>

namespace formats::rtf {

namespace {

constexpr int kMaxBorderWidth = 255;

// Lengths may be negative but stay within plus or minus kMaxTwips.
int clampLength(int twips) {
    return std::clamp(twips, -kMaxTwips, kMaxTwips);
}

// Right and both inside sides all write the right padding.
int& paddingOf(RtfPadding& padding, BorderSide side) {
    switch (side) {
        case BorderSide::Top:
            return padding.top;
        case BorderSide::Left:
            return padding.left;
        case BorderSide::Bottom:
            return padding.bottom;
        case BorderSide::Right:
        case BorderSide::InsideHorizontal:
        case BorderSide::InsideVertical:
            break;
    }
    return padding.right;
}

// Inside sides fall back to the right border here; targetBorder gives them their own row borders
// before reaching this.
RtfBorder& borderOf(RtfBorders& borders, BorderSide side) {
    switch (side) {
        case BorderSide::Top:
            return borders.top;
        case BorderSide::Left:
            return borders.left;
        case BorderSide::Bottom:
            return borders.bottom;
        case BorderSide::Right:
        case BorderSide::InsideHorizontal:
        case BorderSide::InsideVertical:
            break;
    }
    return borders.right;
}

}  // namespace

// None yields null, so border style, width and colour words after a paragraph border or after
// \cellx are ignored.
RtfBorder* TableReader::targetBorder(Definition& definition) {
    switch (definition.target) {
        case BorderTarget::None:
            return nullptr;
        case BorderTarget::Cell:
            return &borderOf(definition.pending.borders, definition.side);
        case BorderTarget::Row:
            break;
    }
    switch (definition.side) {
        case BorderSide::InsideHorizontal:
            return &definition.row.insideHorizontal;
        case BorderSide::InsideVertical:
            return &definition.row.insideVertical;
        default:
            return &borderOf(definition.row.borders, definition.side);
    }
}

void TableReader::word(const WordInfo& info, int parameter, int depth) {
    // Depth 0 or below uses the first definition, and anything deeper than kMaxTableDepth uses the
    // last.
    Definition& d = m_definitions[static_cast<size_t>(std::clamp(depth, 1, kMaxTableDepth) - 1)];
    switch (info.word) {
        case Word::RowDefaults:
            // Resetting drops the earlier cell list too. finishRow reads whatever definition is
            // current when the row ends, which is how a definition given after the cells still
            // applies.
            d = Definition{};
            return;
        case Word::RowGap:
            d.row.gap = std::clamp(parameter, 0, kMaxTwips);
            return;
        case Word::RowLeft:
            d.row.left = clampLength(parameter);
            return;
        case Word::RowAlign:
            // The alignment comes from the word's table entry (info.value), not from the
            // parameter.
            d.row.alignment = static_cast<RtfAlignment>(info.value);
            return;
        case Word::RowBorder:
        case Word::CellBorder: {
            d.target = info.word == Word::RowBorder ? BorderTarget::Row : BorderTarget::Cell;
            d.side = static_cast<BorderSide>(info.value);
            // A border named again is described anew.
            if (RtfBorder* border = targetBorder(d))
                *border = RtfBorder{};
            return;
        }
        case Word::ParagraphBorder:
            d.target = BorderTarget::None;
            return;
        case Word::BorderStyle:
            if (RtfBorder* border = targetBorder(d))
                border->style = static_cast<RtfBorderStyle>(info.value);
            return;
        case Word::BorderThick:
            if (RtfBorder* border = targetBorder(d))
                border->style = RtfBorderStyle::Thick;
            return;
        case Word::BorderWidth:
            if (RtfBorder* border = targetBorder(d))
                border->width = std::clamp(parameter, 0, kMaxBorderWidth);
            return;
        case Word::BorderColour:
            // -1 is kept as a valid value below the table range.
            if (RtfBorder* border = targetBorder(d))
                border->colour = std::clamp(parameter, -1, kMaxTableEntries);
            return;
        case Word::CellBackground:
            d.pending.background = std::clamp(parameter, -1, kMaxTableEntries);
            return;
        case Word::CellPattern:
            d.pending.pattern = std::clamp(parameter, -1, kMaxTableEntries);
            return;
        case Word::CellShading:
            d.pending.shading = std::clamp(parameter, 0, 10000);
            return;
        case Word::CellMerge:
            d.pending.horizontalMerge = static_cast<RtfMerge>(info.value);
            return;
        case Word::CellVerticalMerge:
            d.pending.verticalMerge = static_cast<RtfMerge>(info.value);
            return;
        case Word::RowPadding:
            paddingOf(d.row.padding, static_cast<BorderSide>(info.value)) =
                std::clamp(parameter, 0, kMaxTwips);
            return;
        case Word::CellPadding:
            paddingOf(d.pending.padding, static_cast<BorderSide>(info.value)) =
                std::clamp(parameter, 0, kMaxTwips);
            return;
        case Word::CellVerticalAlign:
            d.pending.verticalAlignment = static_cast<RtfCellAlignment>(info.value);
            return;
        case Word::CellEdge:
            // \cellx completes the pending cell. Cells past kMaxTableColumns are dropped and the
            // document is flagged as truncated.
            d.pending.rightEdge = clampLength(parameter);
            if (d.cells.size() < kMaxTableColumns)
                d.cells.append(d.pending);
            else
                m_document.truncated = true;
            d.pending = RtfCellFormat{};
            // Clearing the target stops leftover border words from landing on the next cell before
            // that cell names its own border.
            d.target = BorderTarget::None;
            return;
        default:
            return;
    }
}

void TableReader::paragraphEnded(qsizetype index, int depth) {
    // Tables deeper than this paragraph are closed so that they end before it. Example: a depth-0
    // paragraph with two tables open closes both.
    depth = std::clamp(depth, 0, kMaxTableDepth);
    closeLevelsDeeperThan(depth, index);
    // Missing levels open with their 1-based depth. Example: a depth-2 paragraph with one table
    // open opens a depth-2 table.
    while (static_cast<int>(m_levels.size()) < depth) {
        m_levels.emplace_back();
        m_levels.back().table.depth = static_cast<int>(m_levels.size());
    }
    // The paragraph lies in an open cell of every table around it.
    for (Level& level : m_levels) {
        if (level.cellStart < 0)
            level.cellStart = index;
    }
}

void TableReader::cellEnded(qsizetype index, int depth) {
    // A \cell outside any table counts as depth 1, so it opens a table.
    depth = std::clamp(depth, 1, kMaxTableDepth);
    // Called first so that the level exists and its cellStart is set even for a cell holding just
    // this paragraph.
    paragraphEnded(index, depth);
    Level& level = m_levels[static_cast<size_t>(depth - 1)];
    // The end is exclusive, so index + 1 includes this paragraph.
    addCell(level, level.cellStart, index + 1);
    level.cellStart = -1;
}

void TableReader::rowEnded(int depth, qsizetype next) {
    // \row for a depth that is not open is ignored.
    if (depth < 1 || !isOpen(depth))
        return;
    // Nested tables still open inside the row end before `next`.
    closeLevelsDeeperThan(depth, next);
    Level& level = m_levels[static_cast<size_t>(depth - 1)];
    // Paragraphs after the last \cell but before \row make a last cell.
    if (level.cellStart >= 0) {
        addCell(level, level.cellStart, next);
        level.cellStart = -1;
    }
    finishRow(level, depth);
}

void TableReader::finish(qsizetype end) {
    // Closing everything deeper than 0 ends every table, innermost first.
    closeLevelsDeeperThan(0, end);
}

void TableReader::addCell(Level& level, qsizetype first, qsizetype end) {
    // Ranges with no open cell (first is -1) or no paragraphs add nothing.
    if (first < 0 || end <= first)
        return;
    if (level.cells.size() >= kMaxTableColumns) {
        // Past the cap, a cell's text joins the last cell.
        level.cells.last().endParagraph = end;
        m_document.truncated = true;
        return;
    }
    RtfTableCell cell;
    cell.firstParagraph = first;
    cell.endParagraph = end;
    level.cells.append(cell);
}

void TableReader::finishRow(Level& level, int depth) {
    // A row with no cells is not recorded, which keeps every stored row non-empty for finishTable.
    if (level.cells.isEmpty())
        return;
    const Definition& d = m_definitions[static_cast<size_t>(depth - 1)];
    RtfTableRow row;
    row.format = d.row;
    // exchange leaves level.cells empty for the next row.
    row.cells = std::exchange(level.cells, {});
    // Some writers end a row with one empty \cell more than it defines.
    while (!d.cells.isEmpty() && row.cells.size() > d.cells.size() && isEmpty(row.cells.last()))
        row.cells.removeLast();
    int previousEdge = row.format.left;
    for (qsizetype i = 0; i < row.cells.size(); ++i) {
        RtfCellFormat& format = row.cells[i].format;
        // Cells take formats from the definition by position. Extra cells each end 1440 twips
        // right of the one before. Example: a row of 3 cells with 2 defined, the second ending at
        // 3000, gets a third edge of 4440.
        if (i < d.cells.size())
            format = d.cells[i];
        else
            format.rightEdge = previousEdge + kDefaultCellWidth;
        previousEdge = format.rightEdge;
    }
    level.table.rows.append(std::move(row));
}

bool TableReader::isEmpty(const RtfTableCell& cell) const {
    // A cell is empty when no paragraph in its range has runs; an empty range counts as empty.
    for (qsizetype p = cell.firstParagraph; p < cell.endParagraph; ++p) {
        if (!m_document.paragraphs[p].runs.isEmpty())
            return false;
    }
    return true;
}

void TableReader::closeLevelsDeeperThan(int depth, qsizetype end) {
    while (static_cast<int>(m_levels.size()) > depth) {
        Level& level = m_levels.back();
        // The open cell ends at `end`, then the row is finished with this level's depth.
        if (level.cellStart >= 0)
            addCell(level, level.cellStart, end);
        finishRow(level, static_cast<int>(m_levels.size()));
        // The table is moved out before pop_back destroys the level.
        RtfTable table = std::move(level.table);
        m_levels.pop_back();
        // Inner tables reach finishTable before the tables around them, so they are already in
        // m_document.tables.
        finishTable(std::move(table));
    }
}

void TableReader::finishTable(RtfTable table) {
    // Tables that never got a row are dropped.
    if (table.rows.isEmpty())
        return;
    table.firstParagraph = table.rows.first().cells.first().firstParagraph;
    table.endParagraph = table.rows.last().cells.last().endParagraph;
    // Layout comes first because the grid size below depends on the columns it works out.
    layOutTable(table);
    const qsizetype gridCells = table.rows.size() * qsizetype(table.columnCount());
    // Written as a subtraction so that the comparison never has to form the sum.
    if (gridCells > kMaxTableCells - m_gridCells) {
        // Too large a grid to build: the text stays, as plain paragraphs, and
        // so do the tables nested in it.
        m_document.truncated = true;
        // Removes nested tables lying within this table's paragraphs, which were appended earlier
        // because inner tables close first.
        m_document.tables.removeIf([&](const RtfTable& nested) {
            return nested.depth > table.depth && nested.firstParagraph >= table.firstParagraph &&
                   nested.endParagraph <= table.endParagraph;
        });
        return;
    }
    // The count accumulates over the whole document, so the cap bounds all tables together.
    m_gridCells += gridCells;
    m_document.tables.append(std::move(table));
}

}  // namespace formats::rtf
