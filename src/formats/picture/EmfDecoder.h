#pragma once

#include "formats/picture/PictureDecoder.h"

namespace formats::picture::metafile {
struct RenderCost;
}

// Enhanced metafiles: the records are played onto a transparent picture at
// the size the header's frame gives. EMF+ comments are skipped; files that
// hold them carry the same drawing as ordinary records too.
namespace formats::picture::emf {

bool sniff(QByteArrayView bytes);
// Renders at `renderSize` when both its sides are positive, else at the
// metafile's own size; either way within metafile::kMaxRenderSide and its
// work budget. What the painting cost goes to `cost` when given.
Result<QImage> decode(QByteArrayView bytes, QSize renderSize = QSize(),
                      metafile::RenderCost* cost = nullptr);

}  // namespace formats::picture::emf
