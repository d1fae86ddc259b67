#pragma once

#include "formats/picture/PictureDecoder.h"

namespace formats::picture::metafile {
struct RenderCost;
}

// Windows metafiles (16-bit), with or without the placeable header: the
// records are played onto a transparent picture at the metafile's own size.
namespace formats::picture::wmf {

bool sniff(QByteArrayView bytes);
// Renders at `renderSize` when both its sides are positive, else at the
// metafile's own size; either way within metafile::kMaxRenderSide and its
// work budget. What the painting cost goes to `cost` when given.
Result<QImage> decode(QByteArrayView bytes, QSize renderSize = QSize(),
                      metafile::RenderCost* cost = nullptr);

}  // namespace formats::picture::wmf
