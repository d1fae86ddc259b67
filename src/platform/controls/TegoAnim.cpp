/*
 * Shows one frame of a picture sequence, scaled to fit the widget with its aspect ratio kept and
 * centred. Each frame number passed in is folded into range by floorMod over the frame count, or
 * over 256 while there are no frames. The current frame is stored as a 16-bit value and is folded
 * again whenever the count changes.
 */
#include "platform/controls/TegoAnim.h"

#include <QPainter>

namespace platform {

namespace {

// Without frames the number is kept within this many values, far from the
// 16-bit limits, so that a counter stepped before the frames arrive stays safe.
constexpr int kFramelessRange = 256;

int floorMod(int value, int modulus) {
    // Adding the modulus once more turns a negative C++ remainder positive: -1 mod 5 gives -1, and
    // then 4.
    return ((value % modulus) + modulus) % modulus;
}

const Picture& emptyPicture() {
    static const Picture empty;
    return empty;
}

}  // namespace

TegoAnim::TegoAnim(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
}

int TegoAnim::fold(int frame) const {
    return floorMod(frame,
                    m_frames.isEmpty() ? kFramelessRange : static_cast<int>(m_frames.size()));
}

void TegoAnim::setCurrentFrame(int frame) {
    m_current = static_cast<std::int16_t>(fold(frame));
    update();
}

void TegoAnim::SetFrameCount(std::int16_t count) {
    // A negative count leaves no frames.
    m_frames.resize(std::max<int>(0, count));
    m_current = static_cast<std::int16_t>(fold(m_current));
    update();
}

void TegoAnim::SetFramePicture(std::int16_t frame, const Picture& picture) {
    if (m_frames.isEmpty()) {
        return;
    }
    const int index = fold(frame);
    m_frames[index] = picture;
    if (index == m_current) {
        update();
    }
}

const Picture& TegoAnim::framePicture(int frame) const {
    if (frame < 0 || frame >= m_frames.size()) {
        return emptyPicture();
    }
    return m_frames[frame];
}

void TegoAnim::paintEvent(QPaintEvent*) {
    const Picture& picture = framePicture(m_current);
    if (picture.isEmpty()) {
        return;
    }
    QPainter painter(this);
    // A 40 by 20 picture in an 80 by 80 widget becomes 80 by 40, drawn at y 20.
    const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                       fitted);
    picture.draw(painter, target);
}

}  // namespace platform
