/*
 * Paints the object container as a base-coloured face inside a single-line border; mouse events
 * stop at it instead of reaching its parent.
 */
#include "platform/controls/OleContainer.h"

#include "platform/controls/Appearance.h"

#include <QPainter>

namespace platform {

OleContainer::OleContainer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
}

void OleContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), palette().color(QPalette::Base));
    drawFixedSingleBorder(painter, rect());
}

}  // namespace platform
