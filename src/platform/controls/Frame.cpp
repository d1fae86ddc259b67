#include "platform/controls/Frame.h"

#include <QPainter>

namespace platform {

namespace {

// The caption stands this far from the frame's left edge, with a little room
// on either side where the line breaks off.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionPadding = 2;

}  // namespace

Frame::Frame(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {
    setAttribute(Qt::WA_NoMousePropagation);
}

void Frame::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

int Frame::topLineY() const {
    return fontMetrics().height() / 2;
}

void Frame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The classic etched edge: a dark line with a light one below and right of it.
    const QRect border = rect().adjusted(0, topLineY(), -1, -1);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    painter.setPen(light);
    painter.drawRect(border.translated(1, 1).adjusted(0, 0, -1, -1));
    painter.setPen(dark);
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    if (m_caption.isEmpty()) {
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const QRect captionRect(kCaptionLeft, 0,
                            metrics.horizontalAdvance(m_caption) + 2 * kCaptionPadding,
                            metrics.height());
    painter.fillRect(captionRect, palette().color(backgroundRole()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

}  // namespace platform
