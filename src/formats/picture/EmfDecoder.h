#pragma once

#include "formats/picture/PictureDecoder.h"

// Enhanced metafiles: the records are played onto a transparent picture at
// the size the header's frame gives. EMF+ comments are skipped; files that
// hold them carry the same drawing as ordinary records too.
namespace formats::picture::emf {

bool sniff(QByteArrayView bytes);
// Renders at `renderSize` when both its sides are positive, else at the
// metafile's own size; either way within metafile::kMaxRenderSide.
DecodeResult decode(QByteArrayView bytes, QSize renderSize = QSize());

}  // namespace formats::picture::emf
