#pragma once

#include "platform/picture/PictureDecoder.h"

// Windows metafiles (16-bit), with or without the placeable header: the
// records are played onto a transparent picture at the metafile's own size.
namespace platform::picture::wmf {

bool sniff(QByteArrayView bytes);
DecodeResult decode(QByteArrayView bytes);

}  // namespace platform::picture::wmf
