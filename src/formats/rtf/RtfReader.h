#pragma once

#include "formats/rtf/RtfDocument.h"

#include <QByteArrayView>
#include <optional>

namespace formats::rtf {

// Limits that keep hostile input from exhausting memory. Groups nested deeper
// than kMaxGroupDepth are skipped whole; text beyond kMaxTextLength characters
// and pictures beyond the byte caps are dropped and the document is marked
// truncated.
inline constexpr int kMaxGroupDepth = 1024;
inline constexpr qsizetype kMaxTextLength = 32 * 1024 * 1024;
inline constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;
inline constexpr qsizetype kMaxTotalPictureBytes = 256 * 1024 * 1024;
inline constexpr int kMaxPictures = 10000;
inline constexpr int kMaxTableEntries = 32768;

// Reads an RTF 1.x document. Returns nothing when the bytes are not RTF (they
// must start with "{\rtf", after optional whitespace). Anything after that is
// read leniently: unbalanced braces are closed at the end of the input and
// unknown control words are ignored, so any RTF-looking input gives a
// document. Never throws for malformed input.
std::optional<RtfDocument> readRtf(QByteArrayView bytes);

}  // namespace formats::rtf
