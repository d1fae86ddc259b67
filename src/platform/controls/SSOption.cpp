/*
 * Draws an option button by hand: a sunken round indicator at the left with a dot once checked,
 * then a one-line caption with a focus frame. QRadioButton keeps the checking, and each click is
 * raised again as Click and then AfterClick.
 */
#include "platform/controls/SSOption.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace platform {

namespace {

// The classic indicator is 12 pixels across; a lower button gets a smaller
// one, so that the whole circle always shows.
constexpr int kIndicatorSize = 12;
// Pixels between the indicator's right edge and the caption.
constexpr int kTextGap = 4;

}  // namespace

SSOption::SSOption(QWidget* parent) : QRadioButton(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!isVisible()) {
            return;
        }
        // Both signals read Value after the click has taken effect, so a button that was just
        // selected reports -1.
        emit Click(Value());
        emit AfterClick(Value());
    });
}

QRect SSOption::indicatorRect() const {
    // The side is kept between 1 and 12: a button 10 pixels high gets a 10-pixel circle at y 0,
    // and one 20 high gets 12 pixels at y 4.
    const int size = qMax(1, qMin(kIndicatorSize, height()));
    return QRect(0, (height() - size) / 2, size, size);
}

bool SSOption::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void SSOption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    // The half-pixel inset puts the antialiased one-pixel pen on whole pixels.
    const QRectF circle = QRectF(indicatorRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A sunken well: dark above and to the left, light below and to the right.
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(isDown() ? colours.color(QPalette::Button) : colours.color(QPalette::Base));
    painter.drawEllipse(circle);
    painter.setPen(QPen(colours.color(QPalette::Light), 1));
    // Angles are in sixteenths of a degree; the light arc runs 180 degrees from -135, along the
    // lower right half.
    painter.drawArc(circle, -135 * 16, 180 * 16);
    if (isChecked()) {
        const qreal dot = circle.width() / 3;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.color(QPalette::Text));
        painter.drawEllipse(circle.center(), dot / 2 + 0.5, dot / 2 + 0.5);
    }
    if (text().isEmpty()) {
        return;
    }
    // Antialiasing is turned off so the caption and its focus frame stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect textRect = rect().adjusted(indicatorRect().right() + 1 + kTextGap, 0, 0, 0);
    painter.setPen(
        colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = fontMetrics()
                         .boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text())
                         .adjusted(-1, 0, 1, 0)
                         .intersected(rect());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

}  // namespace platform
