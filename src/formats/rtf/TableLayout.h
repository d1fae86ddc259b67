#pragma once

#include "formats/rtf/RtfDocument.h"

namespace formats::rtf {

// Works out a complete table's grid from its rows' cell edges: the columns'
// edges (RtfTable::columnEdges), each cell's column and span, and which
// cells the merges (\clmrg, \clvmrg) join to which. A cell edge that is not
// right of the one before it is moved one inch right of it. Tables whose rows
// together have more than kMaxTableColumns distinct edges are laid out as
// their cells come, one column each, the last cell of a row spanning the rest.
void layOutTable(RtfTable& table);

// How far right of the cell before it a cell without a usable edge ends.
inline constexpr int kDefaultCellWidth = 1440;

}  // namespace formats::rtf
