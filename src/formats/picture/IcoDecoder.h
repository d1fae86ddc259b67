#pragma once

#include "formats/picture/PictureDecoder.h"

// Icon and cursor files: a directory of images, each a bitmap without its file
// header followed by an AND mask, or a PNG stream. The largest, deepest image
// is the picture; the mask, or the image's own alpha, is its transparency.
namespace formats::picture::ico {

bool sniff(QByteArrayView bytes);
Result<QImage> decode(QByteArrayView bytes);

}  // namespace formats::picture::ico
