#include "presentation/DialogIcons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <functional>

namespace presentation {

namespace {

// An icon at 32x32 and 16x16, each drawn by `draw` on a transparent square.
QIcon drawnIcon(const std::function<void(QPainter&, double)>& draw) {
    QIcon icon;
    for (const int side : {32, 16}) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, side / 32.0);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace

QIcon picturePrintIcon() {
    // Drawn once: every window that shows it then shares one icon, whose
    // scaled pixmaps Qt's pixmap cache keeps once instead of once a window.
    static const QIcon* const icon = new QIcon(drawnIcon([](QPainter& painter, double s) {
        // The sheet, with a small landscape on it, coming out of the printer.
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(8 * s, 2 * s, 16 * s, 16 * s));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 128, 255));
        painter.drawRect(QRectF(10 * s, 4 * s, 12 * s, 7 * s));
        painter.setBrush(QColor(0, 160, 0));
        painter.drawRect(QRectF(10 * s, 11 * s, 12 * s, 5 * s));
        painter.setBrush(QColor(255, 220, 0));
        painter.drawEllipse(QRectF(18 * s, 5 * s, 3 * s, 3 * s));
        // The printer's body and its paper slot.
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(128, 128, 128));
        painter.drawRoundedRect(QRectF(2 * s, 16 * s, 28 * s, 12 * s), 2 * s, 2 * s);
        painter.setBrush(QColor(64, 64, 64));
        painter.drawRect(QRectF(7 * s, 18 * s, 18 * s, 2 * s));
        painter.setBrush(QColor(0, 255, 0));
        painter.drawEllipse(QRectF(25 * s, 23 * s, 3 * s, 3 * s));
    }));
    return *icon;
}

QIcon aboutIcon() {
    // Drawn once: every window that shows it then shares one icon, whose
    // scaled pixmaps Qt's pixmap cache keeps once instead of once a window.
    static const QIcon* const icon = new QIcon(drawnIcon([](QPainter& painter, double s) {
        painter.setPen(QPen(QColor(0, 0, 96), 1));
        painter.setBrush(QColor(0, 64, 192));
        painter.drawEllipse(QRectF(1 * s, 1 * s, 30 * s, 30 * s));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(13.5 * s, 6 * s, 5 * s, 5 * s));
        painter.drawRect(QRectF(13.5 * s, 13 * s, 5 * s, 13 * s));
    }));
    return *icon;
}

}  // namespace presentation
