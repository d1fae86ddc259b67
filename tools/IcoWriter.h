#pragma once

#include <QByteArray>
#include <QImage>

namespace demo {

// An icon file holding one 32-bit image of at most 256 x 256 pixels, with an
// AND mask for readers that ignore alpha. Alpha is made all-or-nothing, as in
// classic icons: pixels under half opacity become masked.
QByteArray writeIco(const QImage& image);

// The pixels a reader should get back from writeIco(image).
QImage icoPixels(const QImage& image);

}  // namespace demo
