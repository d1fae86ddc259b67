#pragma once

#include <QWidget>

namespace platform {

// The window a video plays in full screen: borderless, black, over every other
// window. Escape or a mouse click asks for it to end; whoever plays in it then
// closes the device and the window.
class FullScreenVideo : public QWidget {
    Q_OBJECT

public:
    FullScreenVideo();

    // Shows the window over the whole screen and takes the keyboard.
    void showOverEverything();

signals:
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace platform
