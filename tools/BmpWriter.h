#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace demo {

// The bitmap layouts the demo media folder shows off.
enum class BmpLayout {
    Rgb24,         // 24 bits, rows bottom-up
    Rgb24TopDown,  // 24 bits, rows top-down (negative height)
    Palette8,      // 256-colour palette
    Palette4,      // 16-colour palette
    Rle8,          // 256-colour palette, run-length encoded
    Rle4,          // 16-colour palette, run-length encoded
    Os2Palette8,   // OS/2 core header, 256 colours in 3-byte entries
};

// Bits per pixel of a layout (4, 8 or 24).
int bitsPerPixel(BmpLayout layout);

// The image reduced to at most `maxColours` colours: the most frequent ones,
// every other pixel mapped to its nearest. Deterministic, so a test can redo
// it and compare with what a reader decodes.
QImage quantise(const QImage& image, int maxColours);

// One row of palette indices in the run-length encodings: runs of a repeated
// index become (count, index) pairs, stretches without runs become absolute
// blocks. No end-of-line marker is added.
QByteArray encodeRle8Row(QByteArrayView indices);
QByteArray encodeRle4Row(QByteArrayView indices);

// A complete "BM" file. Palette layouts quantise the image first.
QByteArray writeBmp(const QImage& image, BmpLayout layout);

}  // namespace demo
