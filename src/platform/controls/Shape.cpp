/*
 * Paints a shape as an opaque fill of its back colour inside a one-pixel border; setting either
 * colour stores it and schedules a repaint.
 */
#include "platform/controls/Shape.h"

#include <QPainter>

namespace platform {

Shape::Shape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setBackColor(OleColour colour) {
    m_backColor = colour;
    update();
}

void Shape::setBorderColor(OleColour colour) {
    m_borderColor = colour;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_backColor, palette()));
    painter.setPen(toQColor(m_borderColor, palette()));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one at the right and bottom, so the pen's far edges stay inside
    // the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace platform
