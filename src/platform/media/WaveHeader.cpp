/*
 * Reads a file's RIFF/WAVE chunk list far enough to fill a WaveHeader, then works out a sample
 * count and playing time from it. readWaveHeader walks the chunks in order, keeps the "fmt " and
 * "fact" bodies and stops at "data". It caps the data chunk's size at the bytes actually left in
 * the file. sampleCount and lengthMs only do arithmetic on the fields filled that way.
 */
#include "platform/media/WaveHeader.h"

#include <QFile>
#include <QtEndian>

namespace platform {

namespace {

// There is no bounds check here; each call below comes after a size check on its chunk (at least
// 16 bytes for fmt, 4 for fact).
quint16 le16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 le32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

}  // namespace

qint64 WaveHeader::sampleCount() const {
    if (formatTag != kPcm && factSamples >= 0) {
        return factSamples;
    }
    if (blockAlign <= 0 || channels <= 0) {
        return -1;
    }
    if (formatTag == kPcm) {
        return dataSize / blockAlign;
    }
    // Each ADPCM block starts with a header per channel holding its first
    // sample(s); the rest packs two samples a byte.
    const int headerBytes = formatTag == kImaAdpcm ? 4 : 7;
    const int headerSamples = formatTag == kImaAdpcm ? 1 : 2;
    if (!isAdpcm() || blockAlign <= headerBytes * channels) {
        return -1;
    }
    // Example: mono IMA ADPCM with blockAlign 256 gives (256 - 4) * 2 / 1 + 1 = 505 samples a
    // block, and stereo with 1024 gives (1024 - 8) * 2 / 2 + 1 = 1017. The integer division of
    // dataSize drops a partial last block.
    const qint64 perBlock = (blockAlign - headerBytes * channels) * 2 / channels + headerSamples;
    return dataSize / blockAlign * perBlock;
}

qint64 WaveHeader::lengthMs() const {
    const qint64 samples = sampleCount();
    // For example, 44100 samples at 22050 Hz give 2000 ms; multiplying before dividing keeps the
    // fraction of a second.
    return samples < 0 || sampleRate <= 0 ? -1 : samples * 1000 / sampleRate;
}

std::optional<WaveHeader> readWaveHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray riff = file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    WaveHeader header;
    bool haveFormat = false;
    // Walks the chunks up to the data; every other chunk is skipped.
    while (true) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8) {
            return std::nullopt;
        }
        const QByteArray id = chunk.left(4);
        const quint32 size = le32(chunk, 4);
        if (id == "data") {
            if (!haveFormat) {
                return std::nullopt;
            }
            // A file cut short declares more than it holds, so the cap makes sampleCount count
            // only what is there.
            header.dataSize = std::min<qint64>(size, file.size() - file.pos());
            return header;
        }
        if (id == "fmt " || id == "fact") {
            const QByteArray body = file.read(size);
            if (body.size() < qsizetype(size)) {
                return std::nullopt;
            }
            if (id == "fact" && size >= 4) {
                header.factSamples = le32(body, 0);
            } else if (id == "fmt " && size >= 16) {
                header.formatTag = le16(body, 0);
                header.channels = le16(body, 2);
                header.sampleRate = int(le32(body, 4));
                header.blockAlign = le16(body, 12);
                haveFormat = true;
            }
        } else if (!file.seek(file.pos() + size)) {
            return std::nullopt;
        }
        // RIFF pads an odd-sized chunk with one byte that its size leaves out; skipping it keeps
        // the next read on a chunk header.
        if ((size & 1) != 0 && !file.seek(file.pos() + 1)) {
            return std::nullopt;
        }
    }
}

}  // namespace platform
