#pragma once

#include <QImage>
#include <QWidget>

namespace platform {

// The layer a video device draws on: a child widget laid over the whole of the
// display window, which shows the latest frame scaled to fit with its aspect
// kept and lets the window show through around it. Mouse input passes through
// to the window. Painting through Qt keeps it working on every platform plugin.
class VideoSurface : public QWidget {
    Q_OBJECT

public:
    explicit VideoSurface(QWidget* display);

    void setFrame(const QImage& frame);
    const QImage& frame() const { return m_frame; }

    // Where a frame of `frameSize` goes inside `area`: as large as fits, aspect
    // kept, centred.
    static QRect fittedRect(const QSize& frameSize, const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};

}  // namespace platform
