#pragma once

#include "formats/rtf/RtfDocument.h"

#include <QImage>

class QTextDocument;

namespace formats::rtf {

// Replaces the content of `target` with the document: character and paragraph
// formats, tabs, line breaks and pictures. PNG, JPEG and bitmaps are added as
// image resources and shown at their goal size; metafiles are left out for
// now, as are pictures that cannot be decoded.
void toTextDocument(const RtfDocument& document, QTextDocument& target);

// The picture's pixels, or a null image when it is a metafile or its data
// cannot be decoded.
QImage decodeRtfPicture(const RtfPicture& picture);

}  // namespace formats::rtf
