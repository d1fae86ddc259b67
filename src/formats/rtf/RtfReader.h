#pragma once

#include "formats/Result.h"
#include "formats/rtf/RtfDocument.h"
#include "formats/rtf/RtfLimits.h"

#include <QByteArrayView>

namespace formats::rtf {

// Reads an RTF 1.x document. The error is BadData when the bytes are not RTF
// (they must start with "{\rtf", after optional whitespace). Anything after
// that is read leniently: unbalanced braces are closed at the end of the input
// and unknown control words are ignored, so any RTF-looking input gives a
// document. Never throws for malformed input.
Result<RtfDocument> readRtf(QByteArrayView bytes);

}  // namespace formats::rtf
