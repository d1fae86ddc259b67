#include "configurator/ConfigIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace configurator {

namespace {

void drawIcon(QPainter& painter, double s) {
    // The screen: a dark bezel around a grey page with three tabs along its top.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(64, 64, 64));
    painter.drawRoundedRect(QRectF(1 * s, 3 * s, 28 * s, 21 * s), 2 * s, 2 * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRect(QRectF(4 * s, 9 * s, 22 * s, 12 * s));
    painter.setBrush(QColor(160, 160, 160));
    painter.drawRect(QRectF(4 * s, 6 * s, 7 * s, 3 * s));
    painter.drawRect(QRectF(19 * s, 6 * s, 7 * s, 3 * s));
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRect(QRectF(11.5 * s, 5 * s, 7 * s, 4 * s));
    // Lines of text on the page, in the window's maroon.
    painter.setBrush(QColor(128, 0, 0));
    painter.drawRect(QRectF(6 * s, 12 * s, 14 * s, 1.5 * s));
    painter.drawRect(QRectF(6 * s, 15 * s, 10 * s, 1.5 * s));
    // The stand.
    painter.setBrush(QColor(96, 96, 96));
    painter.drawRect(QRectF(12 * s, 24 * s, 6 * s, 3 * s));
    painter.drawRect(QRectF(8 * s, 27 * s, 14 * s, 2 * s));
    // The pencil across the bottom-right corner: a yellow body and a dark tip.
    const QPolygonF body({QPointF(31 * s, 14 * s), QPointF(27 * s, 10 * s), QPointF(15 * s, 22 * s),
                          QPointF(19 * s, 26 * s)});
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 200, 0));
    painter.drawPolygon(body);
    const QPolygonF tip(
        {QPointF(15 * s, 22 * s), QPointF(19 * s, 26 * s), QPointF(13 * s, 28 * s)});
    painter.setBrush(QColor(240, 208, 160));
    painter.drawPolygon(tip);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(13.8 * s, 27.2 * s), 1 * s, 1 * s);
}

}  // namespace

QIcon configuratorIcon() {
    QIcon icon;
    for (const int side : {32, 16}) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawIcon(painter, side / 32.0);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace configurator
