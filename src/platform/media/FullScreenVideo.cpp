#include "platform/media/FullScreenVideo.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>

namespace platform {

FullScreenVideo::FullScreenVideo()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Video"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void FullScreenVideo::showOverEverything() {
    // Cover the screen ourselves as well: without a window manager (a kiosk
    // display, a bare X server) nobody else honours the full-screen state.
    if (QScreen* display = screen()) {
        setGeometry(display->geometry());
    }
    showFullScreen();
    activateWindow();
    setFocus();
}

void FullScreenVideo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullScreenVideo::mousePressEvent(QMouseEvent*) {
    emit dismissed();
}

}  // namespace platform
