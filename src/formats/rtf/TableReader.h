#pragma once

#include "formats/rtf/ControlWords.h"
#include "formats/rtf/RtfDocument.h"
#include "formats/rtf/RtfLimits.h"

#include <array>
#include <vector>

namespace formats::rtf {

// Builds RtfDocument::tables while the parser reads the paragraphs. A
// paragraph belongs to the table `depth` deep that its paragraph format
// names (\intbl, \itapN; 0 for the body): the parser reports each paragraph
// as it ends, and the reader opens and closes tables around it. \cell ends a
// cell, \row a row; a row takes the last row definition given at its depth
// (\trowd ... \cellx), whether it came before its cells or after them.
//
// Lenient like the rest of the reader: a cell without \cell, a row without
// \row and a table without an end are closed by whatever follows them.
class TableReader {
public:
    explicit TableReader(RtfDocument& document) : m_document(document) {}

    // A row or cell definition word, for tables `depth` deep (1 or more).
    void word(const WordInfo& info, int parameter, int depth);

    // Paragraph `index` ended, `depth` tables deep.
    void paragraphEnded(qsizetype index, int depth);
    // Paragraph `index` ended with \cell (or \nestcell), closing its cell.
    void cellEnded(qsizetype index, int depth);
    // Whether a table `depth` deep is being read.
    bool isOpen(int depth) const { return static_cast<int>(m_levels.size()) >= depth; }
    // \row (or \nestrow) for the open table `depth` deep; paragraphs from
    // `next` on are not part of the row.
    void rowEnded(int depth, qsizetype next);
    // The end of the document: every open table ends before paragraph `end`.
    void finish(qsizetype end);

private:
    // Where border words go: a side of the row or of the cell being defined.
    enum class BorderTarget : std::uint8_t { None, Row, Cell };

    // The definition words read so far for tables of one depth.
    struct Definition {
        RtfRowFormat row;
        QList<RtfCellFormat> cells;
        RtfCellFormat pending;  // The cell whose \cellx has not come yet.
        BorderTarget target = BorderTarget::None;
        BorderSide side = BorderSide::Top;
    };

    // A table being read: its finished rows, the finished cells of the row
    // being read, and the first paragraph of the open cell (-1 when none).
    struct Level {
        RtfTable table;
        QList<RtfTableCell> cells;
        qsizetype cellStart = -1;
    };

    RtfBorder* targetBorder(Definition& definition);
    void addCell(Level& level, qsizetype first, qsizetype end);
    void finishRow(Level& level, int depth);
    bool isEmpty(const RtfTableCell& cell) const;
    void closeLevelsDeeperThan(int depth, qsizetype end);
    void finishTable(RtfTable table);

    RtfDocument& m_document;
    std::array<Definition, kMaxTableDepth> m_definitions{};
    std::vector<Level> m_levels;  // m_levels[0] is the table in the body.
    qsizetype m_gridCells = 0;
};

}  // namespace formats::rtf
