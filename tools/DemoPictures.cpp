/*
 * Paints the demo pictures with QPainter: eight scenes chosen by index through drawPicture,
 * 320x240 except the 256x192 icon, plus a tall 210x562 splash. Each scene is a private function
 * that starts from a fresh ARGB32 image, often a vertical gradient from canvas, and draws back to
 * front, so later calls cover earlier ones. The drawing style suits the layout DemoMedia stores
 * each scene in: flat colours without antialiasing for run-length encoding, few colours for the
 * 16-colour palette, and transparency for the icon.
 */
#include "DemoPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace demo {

namespace {

constexpr QSize kPictureSize(320, 240);
constexpr QSize kIconSize(256, 192);
constexpr QSize kSplashSize(210, 562);

// The gradient runs from y 0 to the full height and its stops are opaque, so the fill covers every
// pixel of the new image.
QImage canvas(QSize size, QColor top, QColor bottom) {
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    painter.fillRect(image.rect(), sky);
    return image;
}

// Bottom-centred text in `area`, with a translucent black copy two pixels down and right drawn
// first as a shadow.
void caption(QPainter& painter, const QRect& area, const QString& text, QColor colour) {
    QFont font(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 140));
    painter.drawText(area.translated(2, 2), Qt::AlignHCenter | Qt::AlignBottom, text);
    painter.setPen(colour);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignBottom, text);
}

QImage guitar() {
    QImage image = canvas(kPictureSize, QColor(40, 20, 70), QColor(200, 90, 40));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The guitar is drawn in a frame centred at (160,130) and rotated by -35 degrees;
    // resetTransform below returns to image coordinates for the caption.
    p.translate(160, 130);
    p.rotate(-35);
    // Neck and head.
    p.fillRect(QRectF(-8, -150, 16, 120), QColor(90, 50, 20));
    p.fillRect(QRectF(-12, -175, 24, 30), QColor(50, 25, 10));
    p.setPen(QPen(QColor(230, 210, 150), 1));
    // Eight frets 14 pixels apart, from y -140 to -42 along the neck.
    for (int fret = 0; fret < 8; ++fret)
        p.drawLine(QPointF(-8, -140 + fret * 14), QPointF(8, -140 + fret * 14));
    // Body: two overlapping rounds.
    QPainterPath body;
    body.addEllipse(QPointF(0, -10), 42, 38);
    body.addEllipse(QPointF(0, 45), 55, 50);
    // Winding fill plus simplified() merges the two ellipses into one outline, so the pen draws no
    // seam where they overlap.
    body.setFillRule(Qt::WindingFill);
    QRadialGradient wood(QPointF(-15, 20), 90);
    wood.setColorAt(0, QColor(250, 190, 90));
    wood.setColorAt(1, QColor(170, 80, 20));
    p.setPen(QPen(QColor(60, 30, 10), 3));
    p.setBrush(wood);
    p.drawPath(body.simplified());
    p.setBrush(QColor(30, 15, 5));
    p.drawEllipse(QPointF(0, 10), 16, 16);
    p.fillRect(QRectF(-20, 60, 40, 8), QColor(60, 30, 10));
    p.setPen(QPen(QColor(240, 240, 240), 1));
    // Six strings at x -6.5 to 6, inside the 16-pixel neck, running from the head down to the
    // bridge at y 60.
    for (int s = -3; s <= 2; ++s)
        p.drawLine(QPointF(s * 2.5 + 1, -170), QPointF(s * 2.5 + 1, 62));
    p.resetTransform();
    caption(p, image.rect().adjusted(0, 0, 0, -8), QStringLiteral("Acoustic nights"),
            QColor(255, 230, 160));
    return image;
}

QImage drum() {
    // Flat colours: this one is stored run-length encoded.
    QImage image(kPictureSize, QImage::Format_ARGB32);
    image.fill(QColor(20, 30, 60));
    QPainter p(&image);
    p.fillRect(QRect(0, 190, 320, 50), QColor(90, 50, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 40));
    p.drawRect(80, 90, 160, 90);
    p.setBrush(QColor(240, 240, 230));
    p.drawEllipse(QRect(80, 70, 160, 40));
    p.setBrush(QColor(150, 20, 30));
    p.drawEllipse(QRect(80, 160, 160, 40));
    // Same rectangle as the red shell, now in the dark shade; the smaller red panel drawn next
    // leaves a dark rim of two pixels at the sides and top and eight at the bottom.
    p.drawRect(80, 90, 160, 90);
    p.setBrush(QColor(200, 30, 40));
    p.drawRect(82, 92, 156, 80);
    p.setPen(QPen(QColor(230, 200, 80), 3));
    // Seven crossed cords 23 pixels apart, the last ending at x 240.
    for (int i = 0; i < 7; ++i) {
        const int x = 90 + i * 23;
        p.drawLine(x, 95, x + 12, 170);
        p.drawLine(x + 12, 95, x, 170);
    }
    p.setPen(QPen(QColor(240, 240, 230), 2));
    p.setBrush(QColor(240, 240, 230));
    // The top drum head is painted again after the cords, so it covers their upper ends where they
    // cross it.
    p.drawEllipse(QRect(80, 70, 160, 40));
    p.setPen(QPen(QColor(150, 100, 50), 6));
    p.drawLine(120, 20, 170, 80);
    p.drawLine(230, 30, 180, 82);
    p.setBrush(QColor(230, 200, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(20, 30), 6, 6);
    p.drawEllipse(QPoint(290, 50), 4, 4);
    p.drawEllipse(QPoint(40, 150), 5, 5);
    return image;
}

// The head is an 11x8 ellipse tilted 20 degrees; save/restore keeps that tilt off the stem, a
// 4-pixel bar rising `stem` pixels from the head's right side, and off the optional flag.
void note(QPainter& p, QPointF head, qreal stem, bool flag) {
    p.save();
    p.translate(head);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 11, 8);
    p.restore();
    p.drawRect(QRectF(head.x() + 8, head.y() - stem, 4, stem));
    if (flag) {
        // The flag starts at the stem top, curves out to the right and back, and the brush fills
        // it as a closed shape.
        QPainterPath path(QPointF(head.x() + 12, head.y() - stem));
        path.cubicTo(head.x() + 30, head.y() - stem + 15, head.x() + 28, head.y() - stem + 30,
                     head.x() + 22, head.y() - stem + 42);
        path.lineTo(head.x() + 12, head.y() - stem + 18);
        p.drawPath(path);
    }
}

QImage notes() {
    // Few colours and no antialiasing: this one is stored with 16 colours.
    QImage image(kPictureSize, QImage::Format_ARGB32);
    image.fill(QColor(250, 240, 200));
    QPainter p(&image);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    for (int i = 0; i < 5; ++i)
        p.drawLine(10, 60 + i * 18, 310, 60 + i * 18);
    p.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(180, 20, 40), QColor(20, 60, 160), QColor(20, 120, 60),
                              QColor(120, 40, 140)};
    // Heads sit on staff lines or midway between them: 114 and 96 are lines, 87 and 69 are spaces.
    const int heights[] = {114, 96, 87, 69, 105, 78, 123, 96};
    for (int i = 0; i < 8; ++i) {
        p.setBrush(colours[i % 4]);
        // Notes are 34 pixels apart from x 40; every even-numbered one gets a flag, and the
        // colours repeat every four notes.
        note(p, QPointF(40 + i * 34, heights[i]), 55, i % 2 == 0);
    }
    p.fillRect(QRect(0, 180, 320, 60), QColor(20, 60, 160));
    p.setPen(QColor(250, 240, 200));
    p.setFont(QFont(QStringLiteral("DejaVu Serif"), 20, QFont::Bold));
    p.drawText(QRect(0, 180, 320, 60), Qt::AlignCenter, QStringLiteral("New songs"));
    return image;
}

QImage stage() {
    QImage image = canvas(kPictureSize, QColor(5, 5, 20), QColor(30, 10, 50));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor beams[] = {QColor(255, 60, 60, 110), QColor(60, 200, 255, 110),
                            QColor(255, 220, 60, 110), QColor(120, 255, 120, 110)};
    for (int i = 0; i < 4; ++i) {
        const qreal x = 40 + i * 80;
        // Beams leave the lamp at x-6..x+6 and spread to x+20-40i..x+60-40i at the floor: lamp 0
        // at x 40 reaches 60..100 and lamp 3 at x 280 reaches 180..220, so the four bottoms sit
        // side by side.
        QPolygonF beam({QPointF(x - 6, 20), QPointF(x + 6, 20), QPointF(x + 60 - i * 40, 200),
                        QPointF(x - 10 - i * 40 + 30, 200)});
        p.setPen(Qt::NoPen);
        p.setBrush(beams[i]);
        p.drawPolygon(beam);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(x - 8, 10, 16, 14));
    }
    p.fillRect(QRect(0, 8, 320, 4), QColor(90, 90, 100));
    QLinearGradient floor(0, 190, 0, 240);
    floor.setColorAt(0, QColor(110, 60, 30));
    floor.setColorAt(1, QColor(50, 25, 10));
    p.fillRect(QRect(0, 190, 320, 50), floor);
    // Red curtains either side.
    for (int side = 0; side < 2; ++side) {
        QPainterPath curtain;
        const qreal edge = side == 0 ? 0 : 320;
        const qreal inner = side == 0 ? 45 : 275;
        curtain.moveTo(edge, 0);
        curtain.lineTo(inner, 0);
        // The curve bows toward the outer edge and ends 10 pixels further in at the floor: the
        // left curtain's inner edge goes from x 45 through control point 20 to 55.
        curtain.quadTo(inner + (side == 0 ? -25 : 25), 120, inner + (side == 0 ? 10 : -10), 195);
        curtain.lineTo(edge, 195);
        p.setBrush(QColor(150, 10, 30));
        p.drawPath(curtain);
    }
    // Silhouettes of the band.
    p.setBrush(QColor(10, 5, 15));
    for (int i = 0; i < 3; ++i) {
        const qreal x = 110 + i * 50;
        p.drawEllipse(QPointF(x, 140), 9, 10);
        p.drawRoundedRect(QRectF(x - 12, 150, 24, 42), 8, 8);
    }
    return image;
}

QImage record() {
    QImage image(kPictureSize, QImage::Format_ARGB32);
    image.fill(QColor(240, 200, 60));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 40));
    p.drawRect(20, 20, 200, 200);
    p.setBrush(QColor(20, 20, 20));
    // The disc, radius 105 round (200,120), overlaps the right part of the sleeve and reaches x
    // 305.
    p.drawEllipse(QPointF(200, 120), 105, 105);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 70, 70), 1));
    // Grooves every 7 pixels from radius 40 to 96, between the label and the disc edge.
    for (int r = 40; r < 100; r += 7)
        p.drawEllipse(QPointF(200, 120), r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 170));
    p.drawEllipse(QPointF(200, 120), 32, 32);
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QPointF(200, 120), 4, 4);
    p.setPen(QColor(240, 240, 240));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold));
    p.drawText(QRect(30, 30, 110, 100), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("LANTERNS\non the water"));
    return image;
}

QImage microphone() {
    QImage image = canvas(kPictureSize, QColor(10, 40, 60), QColor(10, 10, 20));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient spot(QPointF(160, 100), 140);
    spot.setColorAt(0, QColor(255, 255, 200, 120));
    spot.setColorAt(1, QColor(255, 255, 200, 0));
    // A spotlight fading from translucent cream at (160,100) to fully transparent at radius 140.
    p.fillRect(image.rect(), spot);
    // Stand.
    p.setPen(QPen(QColor(60, 60, 70), 6));
    p.drawLine(160, 130, 160, 225);
    p.drawLine(120, 230, 200, 230);
    // Handle and grille.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 45));
    p.drawRoundedRect(QRectF(150, 85, 20, 60), 6, 6);
    QRadialGradient metal(QPointF(150, 50), 40);
    metal.setColorAt(0, QColor(250, 250, 250));
    metal.setColorAt(1, QColor(110, 110, 120));
    p.setBrush(metal);
    p.drawEllipse(QPointF(160, 60), 30, 34);
    p.setPen(QPen(QColor(80, 80, 90), 1));
    // Nine vertical and nine horizontal lines, 6 pixels apart, drawn over the grille.
    for (int i = -24; i <= 24; i += 6) {
        p.drawLine(QPointF(160 + i, 30), QPointF(160 + i, 90));
        p.drawLine(QPointF(132, 60 + i), QPointF(188, 60 + i));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 160, 40));
    p.drawRect(QRectF(146, 90, 28, 6));
    // The caption area is cut to x 0..120 and ends 20 pixels above the bottom, keeping the text
    // left of the stand.
    caption(p, image.rect().adjusted(0, 0, -200, -20), QStringLiteral("Sing!"),
            QColor(255, 240, 180));
    return image;
}

QImage keyboard() {
    QImage image = canvas(kPictureSize, QColor(60, 20, 80), QColor(20, 10, 40));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 35));
    p.drawRoundedRect(QRectF(10, 90, 300, 110), 10, 10);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(20, 100, 280, 16));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(220, 220, 220));
        p.drawEllipse(QPointF(40 + i * 24, 108), 5, 5);
    }
    const int whiteKeys = 14;
    // Fourteen white keys across 280 pixels, 20 each.
    const qreal keyWidth = 280.0 / whiteKeys;
    for (int i = 0; i < whiteKeys; ++i) {
        p.setBrush(QColor(250, 250, 245));
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.drawRect(QRectF(20 + i * keyWidth, 122, keyWidth, 70));
    }
    p.setPen(Qt::NoPen);
    for (int i = 0; i < whiteKeys - 1; ++i) {
        // Black keys are skipped after the third and seventh white key of each group of seven,
        // which gives the two-then-three pattern; stopping at whiteKeys - 1 puts none past the
        // last white key.
        if (i % 7 == 2 || i % 7 == 6)
            continue;
        p.setBrush(QColor(15, 15, 15));
        // Each black key straddles the line between white keys i and i+1: for i = 0 it spans x
        // 33..47 across the line at 40.
        p.drawRect(QRectF(20 + (i + 0.65) * keyWidth, 122, keyWidth * 0.7, 42));
    }
    caption(p, QRect(0, 0, 320, 70), QStringLiteral("Keys & Synths"), QColor(255, 210, 240));
    return image;
}

QImage loudspeaker() {
    // Stored as an icon: transparent round the cabinet.
    QImage image(kIconSize, QImage::Format_ARGB32);
    // The image starts fully transparent, and everything outside the cabinet and waves stays so in
    // the icon.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient wood(0, 0, 256, 0);
    wood.setColorAt(0, QColor(70, 40, 25));
    wood.setColorAt(1, QColor(120, 70, 40));
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(58, 4, 140, 184), 14, 14);
    const QPointF woofer(128, 120);
    const QPointF tweeter(128, 42);
    // Woofer (radius 52) and tweeter (radius 22) share one gradient recipe of grey centre, dark
    // cone and tan rim; the small disc in the middle is a fifth of the radius.
    for (const auto& [centre, radius] : {std::pair{woofer, 52.0}, std::pair{tweeter, 22.0}}) {
        QRadialGradient cone(centre, radius);
        cone.setColorAt(0, QColor(90, 90, 95));
        cone.setColorAt(0.3, QColor(20, 20, 25));
        cone.setColorAt(0.9, QColor(50, 50, 55));
        cone.setColorAt(1, QColor(180, 160, 120));
        p.setBrush(cone);
        p.drawEllipse(centre, radius, radius);
        p.setBrush(QColor(160, 160, 170));
        p.drawEllipse(centre, radius / 5, radius / 5);
    }
    // Sound waves on both sides.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 200, 60), 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 2; ++i) {
        const qreal r = 30 + i * 14;
        // Arc angles are in sixteenths of a degree: the right arcs span -40 to 40 degrees round x
        // 210 and the left ones 140 to 220 round x 46, at radii 30 and 44.
        p.drawArc(QRectF(210 - r, 96 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
        p.drawArc(QRectF(46 - r, 96 - r, 2 * r, 2 * r), 140 * 16, 80 * 16);
    }
    return image;
}

}  // namespace

// Indices 0 to 7 follow the order in which pictureFiles lists the files; any other index yields a
// null image.
QImage drawPicture(int index) {
    switch (index) {
        case 0:
            return guitar();
        case 1:
            return drum();
        case 2:
            return notes();
        case 3:
            return stage();
        case 4:
            return record();
        case 5:
            return microphone();
        case 6:
            return keyboard();
        case 7:
            return loudspeaker();
        default:
            return QImage();
    }
}

QImage drawSplash() {
    QImage image = canvas(kSplashSize, QColor(15, 10, 40), QColor(120, 20, 50));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Stage lights fanning down from the top.
    for (int i = 0; i < 5; ++i) {
        QLinearGradient beam(0, 0, 0, 400);
        beam.setColorAt(0, QColor(255, 230, 150, 150));
        beam.setColorAt(1, QColor(255, 230, 150, 0));
        const qreal x = 25 + i * 40;
        p.setPen(Qt::NoPen);
        p.setBrush(beam);
        // Lamp i at x 25+40i fans down to x-20i..x+40-20i at y 400, where its gradient becomes
        // transparent: lamp 0 covers 25..65 and lamp 4 covers 105..145.
        p.drawPolygon(QPolygonF({QPointF(x - 4, 0), QPointF(x + 4, 0),
                                 QPointF(x + 40 - i * 20, 400), QPointF(x - i * 20, 400)}));
    }
    // The name, one letter a line, in gold.
    QFont font(QStringLiteral("DejaVu Serif"), 40, QFont::Bold);
    p.setFont(font);
    const QString name = QStringLiteral("TOLVANE");
    for (int i = 0; i < name.size(); ++i) {
        // Seven 58-pixel cells from y 40 end at 446, above the gold rule at 462 and the subtitle
        // from 470.
        const QRect cell(0, 40 + i * 58, 210, 58);
        p.setPen(QColor(0, 0, 0, 160));
        p.drawText(cell.translated(3, 3), Qt::AlignCenter, name.mid(i, 1));
        p.setPen(QColor(250, 200, 70));
        p.drawText(cell, Qt::AlignCenter, name.mid(i, 1));
    }
    p.setPen(QPen(QColor(250, 200, 70), 2));
    p.drawLine(30, 462, 180, 462);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    p.setPen(QColor(240, 230, 220));
    p.drawText(QRect(0, 470, 210, 60), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("band & product\npresentations"));
    return image;
}

}  // namespace demo
