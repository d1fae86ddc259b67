#pragma once

#include "formats/picture/PictureDecoder.h"

// Windows and OS/2 bitmaps: "BM" files, and packed bitmaps (a bitmap header,
// palette and pixels without the file header) as the clipboard and rich text
// files hold them. Every header version, 1 to 32 bits per pixel, run-length
// compressed or not, bottom-up or top-down, and embedded JPEG or PNG.
namespace formats::picture::bmp {

bool sniff(QByteArrayView bytes);
Result<QImage> decode(QByteArrayView bytes);

}  // namespace formats::picture::bmp
