#pragma once

#include "formats/Result.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace formats::media {

// What the check of an AVI file's structure found (Microsoft's AVI RIFF file
// reference: the "hdrl" list with its main and stream headers, the "movi"
// list of stream data chunks).
struct AviFile {
    int width = 0;
    int height = 0;           // always positive
    bool topDown = false;     // the frame's rows are stored top row first
    quint32 compression = 0;  // the video format's four-character code (0: uncompressed)
    // The video stream's frame rate as the stream header gives it.
    quint32 scale = 0;
    quint32 rate = 0;
    // The video chunks that are really in the file's "movi" list.
    qint64 videoFrames = 0;
    // The playing time of those frames in milliseconds; -1 when the stream
    // header gives no frame rate.
    qint64 lengthMs() const;
};

// Reads up to `size` bytes at `offset` of the file; fewer at its end, none on
// an error.
using ReadAt = std::function<QByteArray(qint64 offset, qint64 size)>;

// The largest "hdrl" list read, and the most chunks walked in "movi".
inline constexpr qint64 kAviHeaderListLimit = qint64{1024} * 1024;
inline constexpr qint64 kAviChunkLimit = 4'000'000;

// Checks an AVI file's structure through `read`, given the file's real size,
// reading only chunk headers and the header list: the RIFF "AVI " form, every
// top-level chunk and every chunk of the "movi" list inside the file (a file
// cut short fails at once), a video stream with its format, and the number of
// its frames present. Fails with BadData, or Refused beyond the limits.
Result<AviFile> readAviStructure(const ReadAt& read, qint64 fileSize);

}  // namespace formats::media
