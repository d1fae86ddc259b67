#pragma once

#include "platform/picture/LoadPicture.h"

#include <QVector>
#include <QWidget>
#include <cstdint>

namespace platform {

// An animation control: numbered frame pictures, of which it shows the
// current one, scaled to fit with its proportions kept.
//
// CurrentFrame accepts any 16-bit number. With frames, a number outside the
// frames continues from the other end (one past the last frame is frame 0,
// one below 0 is the last frame), and the control stores the frame it shows,
// so reading, adding or taking 1 and writing back never leaves 16 bits and a
// counter stepping up and one stepping down both cycle through every frame.
// Without frames the number is kept folded into a small range until frames
// arrive, when it is folded into them.
class TegoAnim : public QWidget {
    Q_OBJECT

public:
    explicit TegoAnim(QWidget* parent = nullptr);

    std::int16_t CurrentFrame() const { return m_current; }
    void setCurrentFrame(int frame);

    // Sets the number of frames; frames past a smaller count are dropped, new
    // ones start empty.
    void SetFrameCount(std::int16_t count);
    int frameCount() const { return static_cast<int>(m_frames.size()); }

    // Replaces the picture of `frame`. A number outside the frames is folded
    // into them like CurrentFrame; with no frames nothing happens.
    void SetFramePicture(std::int16_t frame, const Picture& picture);
    const Picture& framePicture(int frame) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int fold(int frame) const;

    QVector<Picture> m_frames;
    std::int16_t m_current = 0;
};

}  // namespace platform
