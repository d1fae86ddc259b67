#include "formats/media/WaveFile.h"

#include "formats/picture/ByteReader.h"

#include <algorithm>

namespace formats::media {

namespace {

using picture::ByteReader;

// PCMWAVEFORMAT: the part of the "fmt " chunk every format shares.
#pragma pack(push, 1)
struct WaveFormat {
    quint16 formatTag;
    quint16 channels;
    quint32 samplesPerSec;
    quint32 avgBytesPerSec;
    quint16 blockAlign;
    quint16 bitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 16);

// WAVEFORMATEX adds a two-byte size of the extension that follows it.
constexpr qint64 kWaveFormatExSize = 18;
constexpr qint64 kChunkHeaderSize = 8;
constexpr qint64 kRiffHeaderSize = 12;

}  // namespace

bool WaveFile::isUncompressed() const {
    return formatTag == kPcm || formatTag == kIeeeFloat || formatTag == kALaw ||
           formatTag == kMuLaw;
}

qint64 WaveFile::samplesPerBlock() const {
    if (!isAdpcm() || channels <= 0 || blockAlign <= 0) {
        return 0;
    }
    // Each ADPCM block starts with a header per channel holding its first
    // sample(s); the rest packs two samples a byte.
    const qint64 headerBytes = formatTag == kImaAdpcm ? 4 : 7;
    const qint64 headerSamples = formatTag == kImaAdpcm ? 1 : 2;
    if (blockAlign <= headerBytes * channels) {
        return 0;
    }
    return (blockAlign - headerBytes * channels) * 2 / channels + headerSamples;
}

qint64 WaveFile::sampleCount() const {
    if (blockAlign <= 0 || channels <= 0) {
        return -1;
    }
    if (isUncompressed()) {
        return dataSize / blockAlign;
    }
    const qint64 perBlock = samplesPerBlock();
    if (perBlock <= 0) {
        return -1;
    }
    // A last block cut short still decodes the samples its bytes hold.
    qint64 samples = dataSize / blockAlign * perBlock;
    const qint64 rest = dataSize % blockAlign;
    const qint64 headerBytes = (formatTag == kImaAdpcm ? 4 : 7) * qint64(channels);
    if (rest > headerBytes) {
        samples += std::min(perBlock,
                            (rest - headerBytes) * 2 / channels + (formatTag == kImaAdpcm ? 1 : 2));
    }
    // The fact chunk tells how many of the last block's samples are real; it
    // cannot add samples that the data does not hold.
    return factSamples >= 0 ? std::min(samples, factSamples) : samples;
}

qint64 WaveFile::lengthMs() const {
    const qint64 samples = sampleCount();
    return samples < 0 || sampleRate <= 0 ? -1 : samples * 1000 / sampleRate;
}

Result<WaveFile> readWaveHeader(QByteArrayView prefix, qint64 fileSize) {
    const ByteReader bytes(prefix.first(std::min<qint64>(prefix.size(), kWaveHeaderLimit)));
    if (!bytes.matches(0, "RIFF") || !bytes.matches(8, "WAVE")) {
        return badData(QStringLiteral("not a RIFF/WAVE file"));
    }
    WaveFile wave;
    bool haveFormat = false;
    qint64 offset = kRiffHeaderSize;
    // Walks the chunks up to the data; every other chunk is skipped.
    while (true) {
        const auto id = bytes.slice(offset, 4);
        const auto size = bytes.u32(offset + 4);
        if (!id || !size) {
            return badData(QStringLiteral("the data chunk does not start within the first %1 bytes")
                               .arg(kWaveHeaderLimit));
        }
        const qint64 body = offset + kChunkHeaderSize;
        const qint64 left = std::max<qint64>(fileSize - body, 0);
        if (*id == "data") {
            if (!haveFormat) {
                return badData(QStringLiteral("the data chunk comes before the fmt chunk"));
            }
            wave.dataOffset = body;
            wave.dataSize = std::min<qint64>(*size, left);
            return wave;
        }
        if (qint64(*size) > left) {
            return badData(
                QStringLiteral("a chunk claims %1 bytes, more than the file holds").arg(*size));
        }
        if (*id == "fmt ") {
            if (*size > kWaveFormatChunkLimit) {
                return badData(QStringLiteral("a fmt chunk of %1 bytes").arg(*size));
            }
            const auto format = bytes.read<WaveFormat>(body);
            if (*size < sizeof(WaveFormat) || !format || !bytes.contains(body, *size)) {
                return badData(QStringLiteral("the fmt chunk is cut short"));
            }
            wave.formatTag = format->formatTag;
            wave.channels = format->channels;
            wave.sampleRate = int(std::min<quint32>(format->samplesPerSec, 1'000'000));
            wave.blockAlign = format->blockAlign;
            wave.bitsPerSample = format->bitsPerSample;
            if (*size > kWaveFormatExSize) {
                wave.formatExtension =
                    bytes.slice(body + kWaveFormatExSize, *size - kWaveFormatExSize)->toByteArray();
            }
            haveFormat = true;
        } else if (*id == "fact" && *size >= 4) {
            const auto samples = bytes.u32(body);
            if (!samples) {
                return badData(QStringLiteral("the fact chunk is cut short"));
            }
            wave.factSamples = *samples;
        }
        // Chunks are padded to an even size.
        offset = body + qint64(*size) + (*size & 1);
    }
}

}  // namespace formats::media
