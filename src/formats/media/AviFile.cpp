/*
 * Reads just enough of a RIFF/AVI file to describe its first video stream: frame size, row order,
 * compression, timing and frame count. readAviStructure walks the top-level chunks through a
 * ReadAt callback, using chunkAt to keep each chunk inside its parent. The "hdrl" list is read
 * whole and readHeaderList finds the first "vids" stream and its index. The first "movi" list
 * after that is walked, counting chunks that isVideoChunk matches to that index. A "movi" before
 * "hdrl" is skipped, which ends in an error. lengthMs turns the count into milliseconds.
 */
#include "formats/media/AviFile.h"

#include "formats/picture/ByteReader.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace formats::media {

namespace {

using picture::ByteReader;

#pragma pack(push, 1)
// AVIMAINHEADER after its chunk header.
struct AviMainHeader {
    quint32 microSecPerFrame;
    quint32 maxBytesPerSec;
    quint32 paddingGranularity;
    quint32 flags;
    quint32 totalFrames;
    quint32 initialFrames;
    quint32 streams;
    quint32 suggestedBufferSize;
    quint32 width;
    quint32 height;
    quint32 reserved[4];
};
// AVISTREAMHEADER after its chunk header.
struct AviStreamHeader {
    char type[4];
    char handler[4];
    quint32 flags;
    quint16 priority;
    quint16 language;
    quint32 initialFrames;
    quint32 scale;
    quint32 rate;
    quint32 start;
    quint32 length;
    quint32 suggestedBufferSize;
    quint32 quality;
    quint32 sampleSize;
    qint16 frame[4];
};
// BITMAPINFOHEADER, the video stream's format.
struct BitmapInfoHeader {
    quint32 size;
    qint32 width;
    qint32 height;
    quint16 planes;
    quint16 bitCount;
    quint32 compression;
    quint32 sizeImage;
    qint32 xPelsPerMeter;
    qint32 yPelsPerMeter;
    quint32 colorsUsed;
    quint32 colorsImportant;
};
#pragma pack(pop)
// These sizes are the on-disk record sizes, so read and readPadded can copy the bytes into the
// structs directly.
static_assert(sizeof(AviMainHeader) == 56);
static_assert(sizeof(AviStreamHeader) == 56);
static_assert(sizeof(BitmapInfoHeader) == 40);

// An id and a size make 8 bytes; a list adds its 4-byte type, making 12.
constexpr qint64 kChunkHeaderSize = 8;
constexpr qint64 kListHeaderSize = 12;
// Widths and heights beyond this are no video this program plays.
constexpr qint64 kMaxDimension = 16384;

Error cutShort() {
    return badData(QStringLiteral("the file is cut short"));
}

// A chunk's header: its id, its size and, for a list, its type.
struct ChunkHeader {
    QByteArray id;
    quint32 size = 0;
    QByteArray listType;
};

// Always asks for 12 bytes so that a list's type is at hand. A shorter read makes u32(4) fail,
// which reports a cut file. The chunk's stated size must fit between its header and end.
Result<ChunkHeader> chunkAt(const ReadAt& read, qint64 offset, qint64 end) {
    if (end - offset < kChunkHeaderSize) {
        return cutShort();
    }
    const QByteArray bytes = read(offset, kListHeaderSize);
    const ByteReader reader(bytes);
    const auto size = reader.u32(4);
    if (!size) {
        return cutShort();
    }
    ChunkHeader chunk{bytes.left(4), *size, {}};
    if (qint64(chunk.size) > end - offset - kChunkHeaderSize) {
        return cutShort();
    }
    if (chunk.id == "LIST" || chunk.id == "RIFF") {
        if (chunk.size < 4 || bytes.size() < kListHeaderSize) {
            return badData(QStringLiteral("a list without its type"));
        }
        chunk.listType = bytes.mid(8, 4);
    }
    return chunk;
}

// Odd-sized chunks are followed by one pad byte. For example, offset 12 with size 5 gives 12 + 8 +
// 5 + 1 = 26.
qint64 paddedEnd(qint64 offset, const ChunkHeader& chunk) {
    return offset + kChunkHeaderSize + qint64(chunk.size) + (chunk.size & 1);
}

// The first video stream's headers and its number among the streams.
struct VideoStream {
    AviFile avi;
    int index = 0;
};

// The first video stream, from the bytes of the "hdrl" list (after its type).
Result<VideoStream> readHeaderList(const QByteArray& list) {
    // `list` starts after the "hdrl" type. Chunks other than "strl" lists, such as the main
    // header, are skipped. streamIndex counts every "strl" list, so the video stream's number
    // matches the data chunk ids.
    const ByteReader reader(list);
    AviFile avi;
    int streamIndex = 0;
    std::optional<int> videoIndex;
    // The walk stops once fewer than 8 bytes remain, so trailing bytes are ignored.
    for (qint64 at = 0; reader.contains(at, kChunkHeaderSize);) {
        const QByteArrayView id = *reader.slice(at, 4);
        const quint32 size = *reader.u32(at + 4);
        if (!reader.contains(at + kChunkHeaderSize, size)) {
            return badData(QStringLiteral("a header chunk runs past its list"));
        }
        if (id == "LIST" && reader.matches(at + 8, "strl") && size >= 4) {
            const auto strh = reader.slice(at + kListHeaderSize, size - 4);
            const ByteReader stream(*strh);
            // The stream list starts with its header and then its format.
            if (!videoIndex && stream.matches(0, "strh") && stream.matches(8, "vids")) {
                const quint32 headerSize = stream.u32(4).valueOr(0);
                const auto header =
                    stream.readPadded<AviStreamHeader>(8, std::min<qint64>(headerSize, 56));
                // "strf" follows the "strh" chunk, padded to even. For example, headerSize 56
                // gives formatAt 64, with the bitmap header at 72.
                const qint64 formatAt = 8 + qint64(headerSize) + (headerSize & 1);
                const auto format = stream.read<BitmapInfoHeader>(formatAt + 8);
                if (!stream.matches(formatAt, "strf") || !format ||
                    !stream.contains(8, headerSize)) {
                    return badData(QStringLiteral("a video stream without its format"));
                }
                avi.scale = header.scale;
                avi.rate = header.rate;
                avi.width = format->width;
                // A negative height marks top-down rows. The absolute value is capped at
                // kMaxDimension + 1, so it fits an int and the range check below still rejects it.
                avi.topDown = format->height < 0;
                avi.height =
                    int(std::min<qint64>(std::abs(qint64(format->height)), kMaxDimension + 1));
                avi.compression = format->compression;
                videoIndex = streamIndex;
            }
            ++streamIndex;
        }
        at += kChunkHeaderSize + qint64(size) + (size & 1);
    }
    if (!videoIndex) {
        return badData(QStringLiteral("no video stream"));
    }
    if (avi.width <= 0 || avi.width > kMaxDimension || avi.height <= 0 ||
        avi.height > kMaxDimension) {
        return badData(QStringLiteral("a video frame of %1 x %2").arg(avi.width).arg(avi.height));
    }
    return VideoStream{avi, *videoIndex};
}

// The stream's chunks are named by its number: "00dc", "01db" and so on.
bool isVideoChunk(const QByteArray& id, int streamIndex) {
    // Stream 3 matches "03dc" or "03db".
    return id.size() == 4 && id[0] == char('0' + streamIndex / 10) &&
           id[1] == char('0' + streamIndex % 10) && (id.endsWith("dc") || id.endsWith("db"));
}

}  // namespace

// Returns -1 when scale or rate is zero. Otherwise it is frames × scale × 1000 / rate; for
// example, 250 frames at scale 1 and rate 25 gives 10000.
qint64 AviFile::lengthMs() const {
    if (scale == 0 || rate == 0) {
        return -1;
    }
    return qint64(qint64(videoFrames) * scale * 1000 / rate);
}

Result<AviFile> readAviStructure(const ReadAt& read, qint64 fileSize) {
    TRY(const ChunkHeader riff, chunkAt(read, 0, fileSize));
    if (riff.id != "RIFF" || riff.listType != "AVI ") {
        return badData(QStringLiteral("not a RIFF/AVI file"));
    }
    // chunkAt has already bounded riff.size by fileSize - 8.
    const qint64 riffEnd = kChunkHeaderSize + riff.size;
    std::optional<AviFile> avi;
    int videoIndex = 0;
    bool haveMovi = false;
    // The walk starts after the 12-byte "RIFF" header and its "AVI " type.
    for (qint64 at = kListHeaderSize; riffEnd - at >= kChunkHeaderSize;) {
        TRY(const ChunkHeader chunk, chunkAt(read, at, riffEnd));
        if (chunk.listType == "hdrl" && !avi) {
            if (chunk.size > kAviHeaderListLimit) {
                return Error{FailureKind::Refused,
                             QStringLiteral("a header list of %1 bytes").arg(chunk.size)};
            }
            // The list's contents without its 4-byte type; a short read is reported as a cut file.
            const QByteArray list = read(at + kListHeaderSize, chunk.size - 4);
            if (list.size() != qint64(chunk.size) - 4) {
                return cutShort();
            }
            TRY(const VideoStream video, readHeaderList(list));
            avi = video.avi;
            videoIndex = video.index;
        } else if (chunk.listType == "movi" && avi && !haveMovi) {
            haveMovi = true;
            // Counts the video chunks, stepping into "rec " lists.
            const qint64 moviEnd = at + kChunkHeaderSize + chunk.size;
            qint64 walked = 0;
            for (qint64 inner = at + kListHeaderSize; moviEnd - inner >= kChunkHeaderSize;) {
                // Every chunk counts toward the cap, LIST headers included.
                if (++walked > kAviChunkLimit) {
                    return Error{FailureKind::Refused, QStringLiteral("too many chunks")};
                }
                TRY(const ChunkHeader data, chunkAt(read, inner, moviEnd));
                // Only the 12-byte header of a nested list is skipped, so its children are counted
                // by this same loop.
                if (data.id == "LIST") {
                    inner += kListHeaderSize;
                    continue;
                }
                if (isVideoChunk(data.id, videoIndex)) {
                    ++avi->videoFrames;
                }
                inner = paddedEnd(inner, data);
            }
        }
        at = paddedEnd(at, chunk);
    }
    if (!avi || !haveMovi) {
        return badData(QStringLiteral("an AVI file without its headers or its data"));
    }
    return *avi;
}

}  // namespace formats::media
