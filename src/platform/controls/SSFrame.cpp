/*
 * Paints a captioned frame: a groove around the control whose top edge runs half a text line down,
 * with the caption laid over the groove on a window-coloured patch.
 */
#include "platform/controls/SSFrame.h"

#include "platform/controls/Appearance.h"

#include <QPainter>

namespace platform {

SSFrame::SSFrame(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {
    setAttribute(Qt::WA_NoMousePropagation);
}

void SSFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Half the font height puts the groove's top line through the middle of the caption.
    const int top = metrics.height() / 2;
    const QRect groove = rect().adjusted(0, top, 0, 0);
    // A groove: an inset edge with a raised one just inside it.
    drawBevel(painter, groove, Bevel::Inset, 1);
    drawBevel(painter, groove.adjusted(1, 1, -1, -1), Bevel::Raised, 1);
    if (!m_caption.isEmpty()) {
        const int left = 8;
        const QRect textRect(left, 0, metrics.horizontalAdvance(m_caption) + 4, metrics.height());
        // The fill hides the groove behind the caption, with two pixels of padding on each side.
        painter.fillRect(textRect, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textRect, Qt::AlignCenter, m_caption);
    }
}

}  // namespace platform
