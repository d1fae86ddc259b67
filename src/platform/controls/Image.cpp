/*
 * Paints a picture stretched inside an optional one-pixel border, drawing the border last. It
 * turns left-button presses and releases into Click and left double clicks into DblClick. The
 * m_pressed flag links each press to its release.
 */
#include "platform/controls/Image.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

Image::Image(QWidget* parent, BorderStyle border) : QWidget(parent), m_border(border) {}

void Image::setPicture(const platform::Picture& picture) {
    m_picture = picture;
    update();
}

void Image::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture is inset by one pixel when the border is drawn, so the border does not cover it.
    const int inset = m_border == BorderStyle::FixedSingle ? 1 : 0;
    const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
    if (!m_picture.isEmpty()) {
        m_picture.draw(painter, inner);
    }
    if (m_border == BorderStyle::FixedSingle) {
        drawFixedSingleBorder(painter, rect());
    }
}

void Image::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
    } else {
        // Other buttons are ignored, which lets the event go on to the parent.
        event->ignore();
    }
}

void Image::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A Click needs the press to have started here and the release to land inside the image.
    // Dragging off the image before releasing cancels it.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click) {
        emit Click();
    }
}

void Image::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The double click's own release is no click of its own.
    m_pressed = false;
    event->accept();
    emit DblClick();
}

}  // namespace platform
