/*
 * Paints a panel as a raised one-pixel bevel around a face of its back colour, with the caption
 * centred and wrapped; each setter stores its value and schedules a repaint.
 */
#include "platform/controls/SSPanel.h"

#include "platform/controls/Appearance.h"

#include <QPainter>

namespace platform {

SSPanel::SSPanel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    setBackColor(m_backColor);
}

void SSPanel::setBackColor(OleColour colour) {
    m_backColor = colour;
    update();
}

void SSPanel::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void SSPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_backColor, palette()));
    drawBevel(painter, rect(), Bevel::Raised, 1);
    if (!m_caption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        // Word wrap lets a long caption run over several lines inside the panel.
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_caption);
    }
}

}  // namespace platform
