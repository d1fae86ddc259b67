/*
 * Turns a table's rows of cell right edges into one shared column grid. layOutTable first works
 * out each row's edges. It then tries to make one column for each gap between neighbouring
 * distinct edges taken from all rows; when that gives too many columns, it places cells by their
 * position in the row instead. Horizontal merges are resolved next and vertical ones last, because
 * the vertical pass relies on the widened spans and merge marks that the horizontal pass leaves.
 */
#include "formats/rtf/TableLayout.h"

#include "formats/rtf/RtfLimits.h"

#include <algorithm>
#include <vector>

namespace formats::rtf {

namespace {

// Each row's edges, left to right: its left edge, then each cell's right edge.
std::vector<std::vector<int>> rowEdges(const RtfTable& table) {
    std::vector<std::vector<int>> edges;
    edges.reserve(static_cast<size_t>(table.rows.size()));
    for (const RtfTableRow& row : table.rows) {
        std::vector<int>& line = edges.emplace_back();
        line.reserve(static_cast<size_t>(row.cells.size()) + 1);
        int previous = row.format.left;
        line.push_back(previous);
        for (const RtfTableCell& cell : row.cells) {
            // Edges strictly increase within a row: an edge not right of the one before it is
            // replaced. Example: left 0 with cell edges 2000 and 1500 gives 0, 2000, 3440.
            const int edge = cell.format.rightEdge > previous ? cell.format.rightEdge
                                                              : previous + kDefaultCellWidth;
            line.push_back(edge);
            previous = edge;
        }
    }
    return edges;
}

// Columns at the union of the rows' edges.
bool placeOnSharedEdges(RtfTable& table, const std::vector<std::vector<int>>& edges) {
    std::vector<int> all;
    for (const std::vector<int>& row : edges)
        all.insert(all.end(), row.begin(), row.end());
    std::sort(all.begin(), all.end());
    // The sorted, duplicate-free list is what lets lower_bound below give each edge a column
    // index.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // N distinct edges bound N - 1 columns, hence the + 1.
    if (all.size() > size_t{kMaxTableColumns} + 1)
        return false;
    const auto columnOf = [&](int edge) {
        // Every edge looked up is in all, so lower_bound finds its exact index.
        return static_cast<int>(std::lower_bound(all.begin(), all.end(), edge) - all.begin());
    };
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        QList<RtfTableCell>& cells = table.rows[r].cells;
        const std::vector<int>& row = edges[static_cast<size_t>(r)];
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // A cell runs from its row's edge c to edge c + 1. Example: rows with edges 0, 2000,
            // 4000 and 0, 3000, 4000 give columns at 0, 2000, 3000, 4000; the first row's cells
            // get column 0 span 1 and column 1 span 2, and the second row's get column 0 span 2
            // and column 2 span 1.
            cells[c].column = columnOf(row[static_cast<size_t>(c)]);
            cells[c].columnSpan = columnOf(row[static_cast<size_t>(c) + 1]) - cells[c].column;
        }
    }
    table.columnEdges = QList<int>(all.begin(), all.end());
    return true;
}

// One column per cell, with the widths of the row that has the most cells.
void placeInOrder(RtfTable& table, const std::vector<std::vector<int>>& edges) {
    size_t widest = 0;
    for (size_t r = 0; r < edges.size(); ++r) {
        // The strict comparison keeps the earliest of equally long rows.
        if (edges[r].size() > edges[widest].size())
            widest = r;
    }
    const int columns = static_cast<int>(edges[widest].size()) - 1;
    for (RtfTableRow& row : table.rows) {
        for (qsizetype c = 0; c < row.cells.size(); ++c) {
            row.cells[c].column = static_cast<int>(c);
            // Example: with 4 columns, a row of 2 cells gets column 0 span 1 and column 1 span 3.
            row.cells[c].columnSpan = c + 1 == row.cells.size() ? columns - static_cast<int>(c) : 1;
        }
    }
    table.columnEdges = QList<int>(edges[widest].begin(), edges[widest].end());
}

// A cell marked \clmrg joins the cell before it in its row.
void mergeAcross(RtfTable& table) {
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        QList<RtfTableCell>& cells = table.rows[r].cells;
        // root is the last cell so far that is not marked Continue; a Continue cell with no cell
        // before it becomes a root itself.
        qsizetype root = -1;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            RtfTableCell& cell = cells[c];
            if (cell.format.horizontalMerge != RtfMerge::Continue || root < 0) {
                root = c;
                continue;
            }
            // Widens the root to the continuing cell's right end; a run of Continue cells keeps
            // widening the same root. Example: a root at column 0 and a Continue cell at column 1
            // span 2 give the root span 3.
            cells[root].columnSpan = cell.column + cell.columnSpan - cells[root].column;
            cell.mergedIntoRow = static_cast<int>(r);
            cell.mergedIntoCell = static_cast<int>(root);
        }
    }
}

// A cell marked \clvmrg joins the cell above it, when that one covers the
// same columns.
void mergeDown(RtfTable& table) {
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        for (RtfTableCell& cell : table.rows[r].cells) {
            // Cells already joined across are skipped, because their root in this row decides.
            if (cell.format.verticalMerge != RtfMerge::Continue || cell.mergedIntoRow >= 0)
                continue;
            const QList<RtfTableCell>& above = table.rows[r - 1].cells;
            const auto found = std::find_if(above.begin(), above.end(), [&](const RtfTableCell& a) {
                // Cells merged across within the row above are passed over, so the match is either
                // a root there or a cell merged down into an earlier row.
                return a.column == cell.column && a.mergedIntoRow != r - 1;
            });
            if (found == above.end())
                continue;
            int rootRow = static_cast<int>(r - 1);
            int rootCell = static_cast<int>(found - above.begin());
            // A cell above that was itself merged down hands over its root, so a vertical run
            // keeps growing a single root.
            if (found->mergedIntoRow >= 0) {
                rootRow = found->mergedIntoRow;
                rootCell = found->mergedIntoCell;
            }
            RtfTableCell& root = table.rows[rootRow].cells[rootCell];
            // Joins only when the root covers exactly the same columns and its rows end just above
            // this one, so each root spans one contiguous block.
            if (root.column != cell.column || root.columnSpan != cell.columnSpan ||
                rootRow + root.rowSpan != r)
                continue;
            ++root.rowSpan;
            cell.mergedIntoRow = rootRow;
            cell.mergedIntoCell = rootCell;
        }
    }
}

}  // namespace

void layOutTable(RtfTable& table) {
    // Empty tables stay as they are; placeInOrder needs at least one row.
    if (table.rows.isEmpty())
        return;
    const std::vector<std::vector<int>> edges = rowEdges(table);
    if (!placeOnSharedEdges(table, edges))
        placeInOrder(table, edges);
    mergeAcross(table);
    mergeDown(table);
}

}  // namespace formats::rtf
