#pragma once

#include "WavWriter.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

namespace demo {

// How the frames of a demo video are stored.
enum class AviVideoCoding {
    Rgb24,  // uncompressed device-independent bitmaps, 24 bits, bottom-up
    Rle8,   // 8-bit run-length encoding over one fixed palette
};

// A short clip: same-sized frames shown at a steady rate, with an optional
// mono sound track stored as 16-bit PCM.
struct AviClip {
    QList<QImage> frames;
    int framesPerSecond = 10;
    std::optional<Sound> sound;
};

// A complete RIFF/AVI file with an index; every frame is a key frame.
QByteArray writeAvi(const AviClip& clip, AviVideoCoding coding);

// The palette run-length encoded frames are reduced to: a 6x6x6 colour cube
// followed by a ramp of greys.
QList<QRgb> aviPalette();

}  // namespace demo
