#pragma once

#include "formats/rtf/RtfDocument.h"

#include <QByteArrayView>

namespace formats::rtf {

class CodePageDecoder;

// Reads an RTF document from its first '{' on: the group stack and its
// character and paragraph state, control words and text. The font table,
// colour table and pictures each have a reader of their own that the parser
// hands their words and bytes to. Lenient by design: unbalanced braces are
// closed at the end of the input, unknown control words are ignored, and the
// caps of RtfReader.h cut hostile input short (RtfDocument::truncated).
RtfDocument parseRtf(QByteArrayView rtf, CodePageDecoder& decoder);

}  // namespace formats::rtf
