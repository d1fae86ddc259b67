/*
 * Draws and runs a check box whose square, tick, caption and focus frame are all painted by hand
 * rather than by the style. Every change of the checked state, whether from a click or from
 * setValue, comes out as the Click signal. The square's place comes from squareRect, and the
 * caption is laid out from the square's right edge.
 */
#include "platform/controls/CheckBox.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

constexpr int kSquare = 13;  // the classic square's side in pixels
constexpr int kGap = 4;      // between the square and the caption

}  // namespace

// Click is tied to toggled rather than clicked, so it fires only when the state actually flips,
// and it fires whether a click or setValue flipped it.
CheckBox::CheckBox(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    setText(caption);
    setCheckable(true);
    setAttribute(Qt::WA_NoMousePropagation);
    connect(this, &QAbstractButton::toggled, this, [this] { emit Click(); });
}

// setChecked emits no toggled when the state does not change, so setValue(5) on a ticked box
// raises no Click.
void CheckBox::setValue(int value) {
    setChecked(value != 0);
}

QSize CheckBox::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // With a 13-pixel square, the width is 13 + 4 plus the caption's advance, and the height is
    // the larger of 13 and the font height.
    return {kSquare + kGap + metrics.horizontalAdvance(text()),
            std::max(kSquare, metrics.height())};
}

QRect CheckBox::squareRect() const {
    // The square shrinks to fit a small control and is centred vertically: at a height of 20, side
    // 13 gives y = (20 - 13) / 2 = 3.
    const int side = std::min({kSquare, width(), height()});
    return {0, (height() - side) / 2, side, side};
}

bool CheckBox::hitButton(const QPoint& pos) const {
    // The whole control, caption included, takes the click.
    return rect().contains(pos);
}

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect square = squareRect();
    // A sunken white square, its edge drawn as the classic box draws it: grey
    // and black along the top and left, white and face colour along the
    // bottom and right. A pressed box shows its face colour inside.
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(square, isDown() ? face : QColor(Qt::white));
    const QRect outer = square.adjusted(0, 0, -1, -1);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const auto edge = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    edge(outer, QColor(128, 128, 128), QColor(255, 255, 255));
    // The inner edge is dropped when it has no room: a control 4 pixels high gives a side of 4, an
    // outer edge of 3 by 3, and an inner width of 1.
    if (inner.width() > 2 && inner.height() > 2) {
        edge(inner, QColor(0, 0, 0), face);
    }
    if (isChecked()) {
        // For a 13-pixel square, the mark is 7 by 7. The tick runs from the middle of its left
        // side down to 40% along its bottom, then up to its top-right corner.
        const QRectF mark = QRectF(square).adjusted(3, 3, -3, -3);
        QPainterPath tick;
        tick.moveTo(mark.left(), mark.top() + mark.height() * 0.5);
        tick.lineTo(mark.left() + mark.width() * 0.4, mark.bottom());
        tick.lineTo(mark.right(), mark.top());
        // Antialiasing is on only for the tick and is switched off again, so the caption and the
        // focus frame are drawn without it.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(isEnabled() ? Qt::black : Qt::gray, 1.6));
        painter.drawPath(tick);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    // The caption starts kGap pixels past the square: with a side of 13, it starts at x = 17.
    const QRect caption = rect().adjusted(square.right() + 1 + kGap, 0, 0, 0);
    if (caption.width() > 0 && !text().isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, text());
        if (hasFocus()) {
            QRect focus =
                fontMetrics().boundingRect(caption, Qt::AlignLeft | Qt::AlignVCenter, text());
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
            // The text's box is widened by one pixel on each side, then clipped to the control's
            // last drawable row and column, so the dotted frame never falls off the widget.
            painter.drawRect(
                focus.adjusted(-1, 0, 1, 0).intersected(rect().adjusted(0, 0, -1, -1)));
        }
    }
}

}  // namespace platform
