#pragma once

#include "formats/rtf/RtfDocument.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

class QTextCursor;
class QTextDocument;

namespace formats::rtf {

// The picture as the file it was read from held it, for an image of the
// document named by its resource name; nullptr when the image has none (it was
// made some other way). The returned picture must outlive the write.
using OriginalPictureLookup = std::function<const RtfPicture*(const QString& imageName)>;

// The pictures of a read document by the names toTextDocument gives the
// images that show them, for an OriginalPictureLookup over the built document.
QHash<QString, RtfPicture> picturesByImageName(const RtfDocument& document);

struct RtfWriterOptions {
    // When set, pictures that came from RTF go out in their own form and bytes
    // (a metafile stays a metafile); every other picture is written as PNG.
    OriginalPictureLookup originalPicture;
};

// Writes a QTextDocument as an RTF 1.x document that word processors open
// with the same text and formatting:
// - a font table and a colour table; per run the font, the size in half
//   points, bold, italic, underline, strike-through, superscript and
//   subscript, and the text colour;
// - per paragraph the alignment, indents, spacing and tab stops, and the
//   format of its paragraph mark;
// - text outside ASCII as \uN with a fallback character (\uc1): the
//   Windows-1252 byte where there is one, else '?'; tabs and line breaks as
//   \tab and \line;
// - pictures at the size the document shows them, as PNG (\pngblip) unless
//   the options give the original;
// - tables as \trowd rows with \cellx column edges, cell borders, shading
//   (\clcbpat), vertical merges (\clvmgf, \clvmrg) and horizontal spans as
//   wider cells; a table inside a cell as a nested table (\itapN,
//   \nestcell, and \nestrow in \*\nesttableprops) in the cell's text.
// The output is 7-bit ASCII. Lists, links and other objects are written as
// their text. Never throws.
QByteArray writeRtf(const QTextDocument& document, const RtfWriterOptions& options = {});

// The selected part of the cursor's document, as a document of its own; the
// empty document's RTF when nothing is selected.
QByteArray writeRtf(const QTextCursor& selection, const RtfWriterOptions& options = {});

}  // namespace formats::rtf
