#pragma once

#include "formats/picture/PictureDecoder.h"

// Enhanced metafiles: the records are played onto a transparent picture at
// the size the header's frame gives. EMF+ comments are skipped; files that
// hold them carry the same drawing as ordinary records too.
namespace formats::picture::emf {

bool sniff(QByteArrayView bytes);
DecodeResult decode(QByteArrayView bytes);

}  // namespace formats::picture::emf
