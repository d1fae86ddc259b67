/*
 * Draws a command button by hand on a QAbstractButton, which supplies pressing, the space bar and
 * the clicked signal; each click is raised again as Click. The size hint pads the caption's
 * one-line extent, and painting chooses the raised or sunken look from isDown.
 */
#include "platform/controls/SSCommand.h"

#include "platform/controls/Appearance.h"

#include <QKeySequence>
#include <QPainter>

namespace platform {

SSCommand::SSCommand(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    setCaption(caption);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    connect(this, &QAbstractButton::clicked, this, [this] { emit Click(); });
}

void SSCommand::setCaption(const QString& caption) {
    setText(caption);
    // An "&" is shown as it is, not taken as an access key.
    setShortcut(QKeySequence());
}

QSize SSCommand::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // The caption's width plus 16 and the font height plus 10 leave room for the outline, bevels
    // and margins; a 40-pixel caption at a 13-pixel font height hints 56 by 23.
    return {metrics.horizontalAdvance(text()) + 16, metrics.height() + 10};
}

void SSCommand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect outer = rect();
    painter.fillRect(outer, palette().color(QPalette::Button));
    // A black outline, then two raised bevels; held down, one inset bevel.
    painter.setPen(Qt::black);
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    const QRect face = outer.adjusted(1, 1, -1, -1);
    const bool down = isDown();
    drawBevel(painter, face, down ? Bevel::Inset : Bevel::Raised, down ? 1 : 2);
    // While the button is down, the caption moves one pixel right and down, so it seems pressed in
    // with the face.
    const int shift = down ? 1 : 0;
    const QRect text = face.adjusted(3 + shift, 2 + shift, -3 + shift, -2 + shift);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, this->text());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.drawRect(face.adjusted(3, 3, -4, -4));
    }
}

}  // namespace platform
