/*
 * Computes the rectangle an image fills on a printable area: scaled by one factor to fit, then
 * centred.
 */
#include "platform/printing/PageFit.h"

#include <algorithm>

namespace platform::printing {

QRectF fitToPage(const QSizeF& image, const QRectF& printable) {
    if (image.width() <= 0 || image.height() <= 0 || printable.width() <= 0 ||
        printable.height() <= 0) {
        return {};
    }
    // The smaller ratio binds: a 200x100 image on a 400x400 area scales by 2 to 400x200, placed
    // 100 below the top.
    const double scale =
        std::min(printable.width() / image.width(), printable.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    const QPointF topLeft(printable.left() + (printable.width() - size.width()) / 2,
                          printable.top() + (printable.height() - size.height()) / 2);
    return QRectF(topLeft, size);
}

}  // namespace platform::printing
