#pragma once

#include "formats/Result.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace formats::picture {

// Every decoder gives back a Result<QImage>: the pixels, or the error that
// kept it from them (BadData for bytes that do not hold together, Refused for
// pictures over the caps below).

// Largest picture we agree to decode. Checked against the file's own header
// before any pixel memory is asked for, so a lying header cannot make us
// allocate gigabytes.
inline constexpr qint64 kMaxDimension = 16384;
inline constexpr qint64 kMaxPixelBytes = qint64(256) * 1024 * 1024;

// Success when a width x height picture of 32-bit pixels is within the limits;
// otherwise why not: BadData for a picture without pixels, Refused for one
// over the caps. Takes 64-bit values so headers with negative or huge fields
// are judged before anything is multiplied.
Result<void> checkDimensions(qint64 width, qint64 height);

// Decodes with Qt's own reader for `format` ("png", "jpeg"). The limits above
// are also given to Qt, as a second guard.
Result<QImage> decodeWithQt(QByteArrayView bytes, const char* format);

}  // namespace formats::picture
