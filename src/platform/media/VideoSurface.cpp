/*
 * A child widget that covers its display, ignores the mouse, and paints the latest frame scaled to
 * fit, centred with bars. Through an event filter it follows the display's resizes.
 */
#include "platform/media/VideoSurface.h"

#include <QEvent>
#include <QPainter>

namespace platform {

VideoSurface::VideoSurface(QWidget* display) : QWidget(display) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(display->rect());
    // The window may be resized while the video plays; the layer follows it.
    display->installEventFilter(this);
    raise();
    show();
}

void VideoSurface::setFrame(const QImage& frame) {
    m_frame = frame;
    update();
}

QRect VideoSurface::fittedRect(const QSize& frameSize, const QRect& area) {
    if (frameSize.isEmpty() || area.isEmpty()) {
        return {};
    }
    // Example: a 640x480 frame in a 1920x1080 area scales to 1440x1080, and centring puts its left
    // edge at x 240.
    const QSize fitted = frameSize.scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(area.center());
    return target;
}

bool VideoSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // Resizes of the display are matched, so the frame is fitted to the new size.
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void VideoSurface::paintEvent(QPaintEvent*) {
    // Nothing is painted before the first frame arrives.
    if (m_frame.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedRect(m_frame.size(), rect()), m_frame);
}

}  // namespace platform
