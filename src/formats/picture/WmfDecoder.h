#pragma once

#include "formats/picture/PictureDecoder.h"

// Windows metafiles (16-bit), with or without the placeable header: the
// records are played onto a transparent picture at the metafile's own size.
namespace formats::picture::wmf {

bool sniff(QByteArrayView bytes);
// Renders at `renderSize` when both its sides are positive, else at the
// metafile's own size; either way within metafile::kMaxRenderSide.
DecodeResult decode(QByteArrayView bytes, QSize renderSize = QSize());

}  // namespace formats::picture::wmf
