#pragma once

#include "formats/picture/PictureDecoder.h"

// Windows metafiles (16-bit), with or without the placeable header: the
// records are played onto a transparent picture at the metafile's own size.
namespace formats::picture::wmf {

bool sniff(QByteArrayView bytes);
DecodeResult decode(QByteArrayView bytes);

}  // namespace formats::picture::wmf
