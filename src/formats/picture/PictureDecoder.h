#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace formats::picture {

// What a decoder gives back: the pixels, or why there are none.
struct DecodeResult {
    QImage image;
    QString error;

    static DecodeResult failure(const QString& reason) { return {QImage(), reason}; }
};

// Largest picture we agree to decode. Checked against the file's own header
// before any pixel memory is asked for, so a lying header cannot make us
// allocate gigabytes.
inline constexpr qint64 kMaxDimension = 16384;
inline constexpr qint64 kMaxPixelBytes = qint64(256) * 1024 * 1024;

// Empty when a width x height picture of 32-bit pixels is within the limits;
// otherwise the reason it is refused. Takes 64-bit values so headers with
// negative or huge fields are judged before anything is multiplied.
QString checkDimensions(qint64 width, qint64 height);

// Decodes with Qt's own reader for `format` ("png", "jpeg"). The limits above
// are also given to Qt, as a second guard.
DecodeResult decodeWithQt(QByteArrayView bytes, const char* format);

}  // namespace formats::picture
