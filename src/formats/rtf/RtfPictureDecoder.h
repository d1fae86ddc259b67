#pragma once

#include "formats/Result.h"
#include "formats/rtf/RtfDocument.h"

#include <QImage>
#include <QSize>

#include <optional>

namespace formats::rtf {

// The picture's pixels, decoded by the program's picture loader
// (formats::decodePicture) like a picture file, with its size caps and
// checks. Every kind the reader keeps is decoded there: PNG, JPEG, bitmaps
// with or without a device-independent header, and both metafile kinds. A
// device-dependent bitmap (\wbitmap) is first given the bitmap header its
// \picw, \pich, \wbmbitspixel and \wbmwidthbytes describe; those of 1, 24 and
// 32 bits per pixel are understood, palette depths need the device's palette,
// which the document does not carry.
//
// `renderSize` is the size in pixels the picture is wanted at: metafiles are
// rendered at that size and bitmaps larger than it are scaled down to it. An
// empty size keeps the picture's own size. The error is the loader's (BadData
// for anything it cannot read).
Result<QImage> decodeRtfPicture(const RtfPicture& picture, QSize renderSize = QSize());

// The size in pixels decodeRtfPicture(picture, renderSize) decodes the picture
// at before any scaling, read from the picture's header without decoding it;
// nothing when the header does not say. Metafiles count at the size they are
// rendered at (renderSize, or at most 2048 pixels square without one).
std::optional<QSize> decodedSize(const RtfPicture& picture, QSize renderSize = QSize());

// The size in pixels at which the document shows the picture: its goal size
// (\picwgoal, \pichgoal, in twips at 96 dots per inch) when it has one, else a
// bitmap's own size (\picw, \pich), else `decoded` (the size it was decoded
// at); scaled by \picscalex and \picscaley. Empty when that needs `decoded`
// and none is given.
QSize displaySize(const RtfPicture& picture, QSize decoded = QSize());

}  // namespace formats::rtf
