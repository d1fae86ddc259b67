#pragma once

#include "formats/rtf/RtfDocument.h"
#include "formats/rtf/RtfPictureDecoder.h"

#include <QtGlobal>

class QTextDocument;

namespace formats::rtf {

// The most memory the pictures of one document may take as pixels, 4 bytes
// each, once shown; and the most they may take while they are decoded, all
// together (a bitmap larger than it is shown is decoded whole first). This
// bounds both the memory a document keeps and the work it costs. Pictures
// past either are left out; the rest of the document still shows.
inline constexpr qsizetype kMaxDocumentPixelBytes = qsizetype(64) * 1024 * 1024;
inline constexpr qsizetype kMaxDocumentDecodeBytes = qsizetype(256) * 1024 * 1024;

// Replaces the content of `target` with the document: character and paragraph
// formats, tabs, line breaks, tables and pictures. A block's own character
// format (QTextBlock::charFormat) is its paragraph mark's, the one text typed
// into an empty block takes.
//
// Tables become QTextTables with the columns of the table's grid (widths
// from \cellx), each cell's borders (a row's borders where a cell has none),
// background and shading, vertical alignment, and merged cells; a row's
// alignment and left edge are taken from the table's first row only,
// as a QTextTable has one of each. Nested tables sit in their cells.
//
// Pictures are decoded once each (decodeRtfPicture) at the size the document
// shows them, added as image resources and shown at that size. A picture that
// cannot be decoded, or that would take the document's pictures past
// kMaxDocumentPixelBytes or kMaxDocumentDecodeBytes, is left out.
void toTextDocument(const RtfDocument& document, QTextDocument& target);

}  // namespace formats::rtf
