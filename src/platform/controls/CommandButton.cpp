#include "platform/controls/CommandButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform {

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] { emit Click(); });
}

void CommandButton::setBackColor(OleColour colour) {
    m_backColor = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Button, toQColor(colour));
    setPalette(pal);
    update();
}

void CommandButton::paintEvent(QPaintEvent*) {
    // The style draws the face and the focus frame; the caption is drawn here so
    // that it wraps at word boundaries, which a push button's own text never does.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(palette().color(QPalette::ButtonText));
    const int margin = 4;
    painter.drawText(rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, text());
}

}  // namespace platform
