/*
 * Helpers for classic-style controls: placing widgets given twips rectangles, building fonts,
 * mapping classic font family names to installed families, and painting bevelled and single-line
 * borders with QPainter.
 */
#include "platform/controls/Appearance.h"

#include <QPainter>
#include <QWidget>

namespace platform {

void placeTwips(QWidget* control, const TwipsRect& rect) {
    // Each value is rounded to the nearest pixel, with halves rounded away from zero.
    control->setGeometry(rect.toPixels());
}

QFont classicFont(const QString& family, double pointSize, FontWeight weight) {
    QFont font(family);
    font.setPointSizeF(pointSize);
    // Every weight other than Bold gives a normal font.
    font.setBold(weight == FontWeight::Bold);
    return font;
}

// Each name gets an ordered list of families to try in its place; call this before fonts are
// resolved for these names to take effect.
void installFontSubstitutions() {
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                              QStringLiteral("Sans Serif")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    // A display face the program names but no system installs: a heavy serif.
    QFont::insertSubstitutions(QStringLiteral("AntiquarianBlack"),
                               {QStringLiteral("URW Bookman"), QStringLiteral("Liberation Serif"),
                                QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"),
                                                               QStringLiteral("DejaVu Sans Mono")});
}

void drawBevel(QPainter& painter, const QRect& rect, Bevel bevel, int width) {
    const QColor light(255, 255, 255);
    const QColor dark(128, 128, 128);
    const QColor& topLeft = bevel == Bevel::Raised ? light : dark;
    const QColor& bottomRight = bevel == Bevel::Raised ? dark : light;
    // Each pass draws one ring, i pixels further in. Bottom and right are drawn after top and
    // left, so the two corners where they meet take the bottom-right colour. A width of zero or
    // less draws nothing.
    for (int i = 0; i < width; ++i) {
        const QRect r = rect.adjusted(i, i, -i - 1, -i - 1);
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

void drawFixedSingleBorder(QPainter& painter, const QRect& rect) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the one-pixel outline inside rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

}  // namespace platform
