#pragma once

#include <QImage>

namespace demo {

constexpr int kPictureCount = 8;

// The eight stage pictures, 320 x 240 (the icon one smaller, see
// DemoMedia.cpp): guitar, drum, notes, stage, record, microphone, keyboard,
// loudspeaker. Drawn fresh on every call, always the same.
QImage drawPicture(int index);

// The tall splash banner, 210 x 562.
QImage drawSplash();

}  // namespace demo
