#pragma once

#include <QRectF>
#include <QSizeF>

namespace platform::printing {

// Where an image of `image` size goes on a page whose printable area is
// `printable`: as large as fits with its aspect kept, centred both ways. An
// image or area with no extent gives an empty rectangle, so nothing is drawn.
QRectF fitToPage(const QSizeF& image, const QRectF& printable);

}  // namespace platform::printing
