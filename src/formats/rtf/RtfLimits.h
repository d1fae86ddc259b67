#pragma once

#include <QtGlobal>

namespace formats::rtf {

// Limits that keep hostile input from exhausting memory. Groups nested deeper
// than kMaxGroupDepth are skipped whole; text beyond kMaxTextLength characters
// and pictures beyond the byte caps are dropped. Whenever a cap changes what
// is read, the document is marked truncated.
inline constexpr int kMaxGroupDepth = 1024;
inline constexpr qsizetype kMaxTextLength = qsizetype{32} * 1024 * 1024;
inline constexpr qsizetype kMaxPictureBytes = qsizetype{64} * 1024 * 1024;
inline constexpr qsizetype kMaxTotalPictureBytes = qsizetype{256} * 1024 * 1024;
inline constexpr int kMaxPictures = 10000;
inline constexpr int kMaxTableEntries = 32768;

// Lengths in twips are clamped to this: 22 inches, beyond any page.
inline constexpr int kMaxTwips = 31680;

// Every paragraph and run costs a few dozen bytes however little text it
// holds; past kMaxElements of them, no more text is taken.
inline constexpr qsizetype kMaxElements = qsizetype{1000} * 1000;

// Tables: cells past kMaxTableColumns in a row join the last cell, tables
// nested deeper than kMaxTableDepth are read as part of the deepest one
// allowed, and a table whose grid (rows times columns) would take the
// document past kMaxTableCells is left out, its text kept as plain
// paragraphs. The toolkit lays out a table at roughly 0.1 ms a cell, so the
// cells of one document are capped at a few seconds of layout; a table of
// 5,000 rows of 6 cells still fits.
inline constexpr int kMaxTableColumns = 64;
inline constexpr int kMaxTableDepth = 16;
inline constexpr qsizetype kMaxTableCells = qsizetype{32} * 1024;

}  // namespace formats::rtf
