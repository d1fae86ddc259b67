#include "platform/controls/ProgressBar.h"

#include "platform/Failure.h"
#include "platform/controls/Appearance.h"

#include <QPainter>
#include <string>

namespace platform {

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}

void ProgressBar::setRange(int min, int max) {
    if (min >= max) {
        throw Failure(FailureKind::Refused, "a progress bar's Min must lie below its Max");
    }
    m_min = min;
    m_max = max;
    m_value = std::clamp(m_value, m_min, m_max);
    update();
}

void ProgressBar::setValue(int value) {
    if (value < m_min || value > m_max) {
        throw Failure(FailureKind::Refused, "progress value " + std::to_string(value) +
                                                " lies outside " + std::to_string(m_min) + " to " +
                                                std::to_string(m_max));
    }
    m_value = value;
    // Painted at once, so the bar shows each value even while the handler
    // that sets it keeps the event loop waiting.
    repaint();
    emit ValueSet(value);
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    drawBevel(painter, rect(), Bevel::Inset, 1);
    const QRect track = rect().adjusted(2, 2, -2, -2);
    if (track.width() <= 0 || track.height() <= 0) {
        return;
    }
    const int filled =
        static_cast<int>(static_cast<qint64>(track.width()) * (m_value - m_min) / (m_max - m_min));
    // Blocks as wide as two thirds of the bar's height, with a gap of two pixels.
    const int block = std::max(3, track.height() * 2 / 3);
    const QColor blue(0, 0, 128);
    for (int x = 0; x < filled; x += block + 2) {
        const int w = std::min(block, filled - x);
        painter.fillRect(QRect(track.left() + x, track.top(), w, track.height()), blue);
    }
}

}  // namespace platform
