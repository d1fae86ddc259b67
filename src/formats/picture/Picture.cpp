#include "formats/picture/Picture.h"

#include <QPainter>

#include <utility>

namespace formats {

Picture::Picture(QImage image) : m_image(std::move(image)) {}

void Picture::draw(QPainter& painter, const QRect& target) const {
    if (isEmpty() || target.isEmpty())
        return;
    // Pictures are stretched to whatever box shows them; smooth scaling keeps
    // small bitmaps and icons from turning into blocks.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, m_image);
    painter.restore();
}

}  // namespace formats
