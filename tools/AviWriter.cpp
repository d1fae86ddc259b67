/*
 * Builds an AVI file in memory from a clip of frames and optional mono sound. Frames become either
 * uncompressed 24-bit bottom-up rows or 8-bit run-length rows on a fixed 256-colour palette. Sound
 * is converted to 16-bit PCM and split so that each frame chunk is followed by the samples due by
 * its end. Each chunk gets an idx1 entry as it joins the movie list, and the largest sizes seen
 * there feed the headers, so the headers are built after the stream data but placed before it in
 * the RIFF body.
 */
#include "AviWriter.h"

#include "LittleEndian.h"

#include "BmpWriter.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

constexpr quint32 kHasIndex = 0x10;
constexpr quint32 kIsInterleaved = 0x100;
// Every index entry is flagged as a key frame, since each frame is stored whole.
constexpr quint32 kKeyFrame = 0x10;
constexpr quint32 kBiRgb = 0;
constexpr quint32 kBiRle8 = 1;

// A RIFF chunk is a 4-byte id, the little-endian body size, the body, and one zero byte when the
// size is odd. The size field excludes that pad, so a 5-byte body takes 14 bytes in all.
QByteArray chunk(const char* id, const QByteArray& body) {
    QByteArray out(id, 4);
    appendLe32(out, quint32(body.size()));
    out.append(body);
    if (body.size() % 2 != 0) {
        out.append('\0');
    }
    return out;
}

// A LIST chunk's body begins with its 4-byte type, which counts in the size.
QByteArray list(const char* type, const QByteArray& body) {
    return chunk("LIST", QByteArray(type, 4) + body);
}

QByteArray rgb24Frame(const QImage& frame) {
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    // Rows are padded to a multiple of 4 bytes: 40 pixels give 120 bytes, and 41 give 123, rounded
    // up to 124.
    const int stride = (rgb.width() * 3 + 3) & ~3;
    QByteArray out;
    out.reserve(qsizetype{stride} * rgb.height());
    // Rows are written from the bottom up, each pixel as blue, green, red, to match the positive
    // height in the bitmap header.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        QByteArray row(stride, '\0');
        for (int x = 0; x < rgb.width(); ++x) {
            const qsizetype at = qsizetype{3} * x;
            row[at] = char(qBlue(line[x]));
            row[at + 1] = char(qGreen(line[x]));
            row[at + 2] = char(qRed(line[x]));
        }
        out.append(row);
    }
    return out;
}

QByteArray rle8Frame(const QImage& frame) {
    // Each pixel maps to the nearest palette entry without dithering, so flat areas keep one index
    // and the run-length coding finds long runs.
    const QImage indexed = frame.convertToFormat(QImage::Format_RGB32)
                               .convertToFormat(QImage::Format_Indexed8, aviPalette(),
                                                Qt::ThresholdDither | Qt::AvoidDither);
    QByteArray out;
    for (int y = indexed.height() - 1; y >= 0; --y) {
        out += encodeRle8Row(QByteArrayView(indexed.constScanLine(y), indexed.width()));
        // Each row ends with 0,0 (end of line), except the last row written, the image's top row,
        // which ends with 0,1 (end of bitmap).
        out += y > 0 ? QByteArray("\0\0", 2) : QByteArray("\0\1", 2);
    }
    return out;
}

// Builds an strh chunk. The stream's rate per second is rate divided by scale, and the four
// trailing 16-bit fields hold the frame rectangle as 0, 0, width, height.
QByteArray streamHeader(const char* type, const char* handler, quint32 scale, quint32 rate,
                        quint32 length, quint32 bufferSize, quint32 sampleSize, QSize frame) {
    QByteArray body(type, 4);
    body.append(handler, 4);
    appendLe32(body, 0);  // flags
    appendLe16(body, 0);  // priority
    appendLe16(body, 0);  // language
    appendLe32(body, 0);  // initial frames
    appendLe32(body, scale);
    appendLe32(body, rate);
    appendLe32(body, 0);  // start
    appendLe32(body, length);
    appendLe32(body, bufferSize);
    appendLe32(body, 0xFFFFFFFF);  // quality: the default
    appendLe32(body, sampleSize);
    appendLe16(body, 0);
    appendLe16(body, 0);
    appendLe16(body, quint16(frame.width()));
    appendLe16(body, quint16(frame.height()));
    return chunk("strh", body);
}

}  // namespace

// Builds a 6 x 6 x 6 colour cube in steps of 51, 216 entries, followed by 40 greys from 0 to 255.
// Entry 216 is grey 0, and entry 255 is (255 - 216) x 255 / 39 = 255.
QList<QRgb> aviPalette() {
    QList<QRgb> palette;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                palette << qRgb(r * 51, g * 51, b * 51);
            }
        }
    }
    while (palette.size() < 256) {
        const int grey = static_cast<int>((palette.size() - 216) * 255 / 39);
        palette << qRgb(grey, grey, grey);
    }
    return palette;
}

QByteArray writeAvi(const AviClip& clip, AviVideoCoding coding) {
    // The first frame's size stands for every frame in the headers.
    const QSize size = clip.frames.isEmpty() ? QSize() : clip.frames.first().size();
    // fps is at least 1, so the divisions by it below never see zero.
    const int fps = std::max(1, clip.framesPerSecond);
    const bool rle = coding == AviVideoCoding::Rle8;
    const char* frameId = rle ? "00dc" : "00db";

    // The stream data, interleaved a frame and its stretch of sound at a time.
    std::vector<qint16> pcm;
    if (clip.sound) {
        for (float sample : clip.sound->samples) {
            pcm.push_back(qint16(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)));
        }
    }
    const int rate = clip.sound ? clip.sound->sampleRate : 0;
    QByteArray movi("movi");
    QByteArray index;
    quint32 largestFrame = 0;
    quint32 largestSound = 0;
    // Appends a data chunk to the movie list and an index entry for it: id, key-frame flag, offset
    // from the movi type field, and body size without header or pad.
    auto addChunk = [&](const char* id, const QByteArray& body) {
        index.append(id, 4);
        appendLe32(index, kKeyFrame);
        appendLe32(index, quint32(movi.size()));  // from the "movi" type field
        appendLe32(index, quint32(body.size()));
        movi.append(chunk(id, body));
    };
    size_t soundDone = 0;
    for (int n = 0; n < clip.frames.size(); ++n) {
        const QByteArray frame = rle ? rle8Frame(clip.frames[n]) : rgb24Frame(clip.frames[n]);
        largestFrame = std::max(largestFrame, quint32(frame.size()));
        addChunk(frameId, frame);
        if (!pcm.empty()) {
            // All sound due by the end of this frame; the last frame takes the rest.
            const size_t due =
                n + 1 == clip.frames.size()
                    ? pcm.size()
                    : std::min(pcm.size(), size_t(rate) * size_t(n + 1) / size_t(fps));
            QByteArray sound;
            for (; soundDone < due; ++soundDone) {
                appendLe16(sound, quint16(pcm[soundDone]));
            }
            largestSound = std::max(largestSound, quint32(sound.size()));
            addChunk("01wb", sound);
        }
    }

    const int streams = pcm.empty() ? 1 : 2;
    QByteArray mainHeader;
    appendLe32(mainHeader, quint32(1000000 / fps));
    // Maximum bytes per second is the largest frame times the frame rate, plus two bytes per sound
    // sample.
    appendLe32(mainHeader, quint32(largestFrame * fps + rate * 2));
    appendLe32(mainHeader, 0);  // padding granularity
    appendLe32(mainHeader, kHasIndex | kIsInterleaved);
    appendLe32(mainHeader, quint32(clip.frames.size()));
    appendLe32(mainHeader, 0);  // initial frames
    appendLe32(mainHeader, quint32(streams));
    // The suggested buffer is the largest chunk body plus its 8-byte header.
    appendLe32(mainHeader, std::max(largestFrame, largestSound) + 8);
    appendLe32(mainHeader, quint32(size.width()));
    appendLe32(mainHeader, quint32(size.height()));
    // The main header ends with four reserved 32-bit fields.
    mainHeader.append(QByteArray(16, '\0'));

    QByteArray bitmapInfo;
    appendLe32(bitmapInfo, 40);
    appendLe32(bitmapInfo, quint32(size.width()));
    appendLe32(bitmapInfo, quint32(size.height()));  // positive: rows bottom-up
    appendLe16(bitmapInfo, 1);
    appendLe16(bitmapInfo, rle ? 8 : 24);
    appendLe32(bitmapInfo, rle ? kBiRle8 : kBiRgb);
    // The image size is the largest RLE frame, or for RGB the padded row size times the height.
    appendLe32(bitmapInfo,
               rle ? largestFrame : quint32(((size.width() * 3 + 3) & ~3) * size.height()));
    appendLe32(bitmapInfo, 0);
    appendLe32(bitmapInfo, 0);
    // RLE frames use 256 palette colours; 24-bit frames have no palette, so the count is 0.
    appendLe32(bitmapInfo, rle ? 256 : 0);
    appendLe32(bitmapInfo, 0);
    if (rle) {
        // Palette entries are stored as blue, green, red and a zero byte.
        for (QRgb colour : aviPalette()) {
            bitmapInfo.append(char(qBlue(colour)));
            bitmapInfo.append(char(qGreen(colour)));
            bitmapInfo.append(char(qRed(colour)));
            bitmapInfo.append('\0');
        }
    }
    QByteArray videoList = streamHeader("vids", rle ? "mrle" : "DIB ", 1, quint32(fps),
                                        quint32(clip.frames.size()), largestFrame, 0, size);
    videoList.append(chunk("strf", bitmapInfo));

    QByteArray headers = chunk("avih", mainHeader) + list("strl", videoList);
    if (!pcm.empty()) {
        QByteArray waveFormat;
        appendLe16(waveFormat, 1);  // PCM
        appendLe16(waveFormat, 1);  // mono
        appendLe32(waveFormat, quint32(rate));
        appendLe32(waveFormat, quint32(rate * 2));
        appendLe16(waveFormat, 2);
        appendLe16(waveFormat, 16);
        // Scale and rate count sample frames per second; the sample size is one frame.
        QByteArray soundList = streamHeader("auds", "\0\0\0\0", 2, quint32(rate * 2),
                                            quint32(pcm.size()), largestSound, 2, QSize());
        soundList.append(chunk("strf", waveFormat));
        headers.append(list("strl", soundList));
    }

    // movi already begins with its type, so it is wrapped as a plain LIST chunk, and the index
    // follows it at the top level.
    QByteArray body("AVI ");
    body.append(list("hdrl", headers));
    body.append(chunk("LIST", movi));
    body.append(chunk("idx1", index));
    QByteArray file("RIFF");
    // The RIFF size covers everything after the size field, from the AVI type onward.
    appendLe32(file, quint32(body.size()));
    file.append(body);
    return file;
}

}  // namespace demo
