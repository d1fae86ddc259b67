#include "presentation/BuiltInPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace presentation {

namespace {

// The sixteen colours of the classic display palette.
QList<QRgb> sixteenColours() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// A quaver: a filled head, a stem and a flag, in a square of side `side`.
void drawNote(QPainter& painter, const QRectF& box, const QColor& colour) {
    const double s = box.width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(box.left() + 0.12 * s, box.top() + 0.62 * s, 0.42 * s, 0.30 * s));
    painter.drawRect(QRectF(box.left() + 0.46 * s, box.top() + 0.10 * s, 0.08 * s, 0.68 * s));
    QPainterPath flag;
    flag.moveTo(box.left() + 0.54 * s, box.top() + 0.10 * s);
    flag.cubicTo(box.left() + 0.80 * s, box.top() + 0.22 * s, box.left() + 0.92 * s,
                 box.top() + 0.36 * s, box.left() + 0.78 * s, box.top() + 0.56 * s);
    flag.cubicTo(box.left() + 0.80 * s, box.top() + 0.40 * s, box.left() + 0.70 * s,
                 box.top() + 0.30 * s, box.left() + 0.54 * s, box.top() + 0.28 * s);
    painter.drawPath(flag);
}

QImage iconImage(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(QColor(0, 128, 128));
    painter.setPen(Qt::black);
    painter.drawEllipse(QRect(0, 0, side - 1, side - 1));
    drawNote(painter, QRectF(side * 0.12, side * 0.08, side * 0.76, side * 0.76),
             QColor(255, 255, 0));
    painter.end();
    // Sixteen colours, with the outside of the disc left transparent.
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8, sixteenColours(),
                                           Qt::ThresholdDither | Qt::AvoidDither);
    QImage result = indexed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (qAlpha(image.pixel(x, y)) < 128) {
                result.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    return result;
}

// Painted and dithered, which takes several milliseconds.
platform::Picture drawLongBoxPicture() {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stage at night: a deep gradient, spotlights, and notes rising.
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0.0, QColor(20, 10, 60));
    sky.setColorAt(0.7, QColor(90, 20, 90));
    sky.setColorAt(1.0, QColor(160, 60, 40));
    painter.fillRect(image.rect(), sky);
    const QColor beams[] = {QColor(255, 230, 120, 90), QColor(120, 200, 255, 80),
                            QColor(255, 120, 200, 80)};
    for (int i = 0; i < 3; ++i) {
        const double x = 100 + i * 220;
        QPainterPath beam;
        beam.moveTo(x, 0);
        beam.lineTo(x - 120, 480);
        beam.lineTo(x + 120, 480);
        beam.closeSubpath();
        painter.fillPath(beam, beams[i]);
    }
    for (int i = 0; i < 12; ++i) {
        const double x = 30 + (i * 53) % 600;
        const double y = 40 + (i * 97) % 380;
        const double side = 40 + (i % 4) * 18;
        drawNote(painter, QRectF(x, y, side, side), QColor::fromHsv((i * 37) % 360, 160, 255));
    }
    QRadialGradient floor(320, 520, 380);
    floor.setColorAt(0, QColor(255, 200, 120, 160));
    floor.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(image.rect(), floor);
    painter.end();
    return platform::Picture(image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither));
}

}  // namespace

platform::Picture longBoxPicture() {
    // Drawn at the first call only; every main screen shares the one image.
    static const platform::Picture picture = drawLongBoxPicture();
    return picture;
}

QIcon programIcon() {
    // Drawn at the first call only, into one icon that every window then
    // shares: Qt's pixmap cache keeps its scaled pixmaps once, not once a window.
    static const QIcon* const icon = [] {
        auto* drawn = new QIcon;
        drawn->addPixmap(QPixmap::fromImage(iconImage(32)));
        drawn->addPixmap(QPixmap::fromImage(iconImage(16)));
        return drawn;
    }();
    return *icon;
}

}  // namespace presentation
