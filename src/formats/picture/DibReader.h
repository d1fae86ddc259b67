#pragma once

#include "formats/picture/PictureDecoder.h"

#include <optional>

// Device-independent bitmaps: a bitmap header, colour masks, a palette and the
// pixel rows, as found in bitmap files, icons, the clipboard and metafile
// records. Not a format of its own but the part those formats share.
namespace formats::picture::dib {

struct Source {
    // The bytes holding the bitmap; offsets below are from their start.
    QByteArrayView data;
    // Where the bitmap header starts.
    qint64 headerOffset = 0;
    // Where the pixel rows start; when not given they follow the palette.
    std::optional<qint64> bitsOffset;
    // An icon or cursor image: the header's height counts the colour rows and
    // the AND-mask rows that follow them, and the mask is the transparency.
    bool icon = false;
};

// What the header says, for choosing among the images of an icon.
struct Measure {
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
};

// The header's size and depth, without decoding; an error when the header
// cannot be read.
Result<Measure> measure(const Source& source);

Result<QImage> decode(const Source& source);

}  // namespace formats::picture::dib
