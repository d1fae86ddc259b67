#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

// The facts a RIFF/WAVE file's header gives about its sound.
struct WaveHeader {
    static constexpr quint16 kPcm = 0x0001;
    static constexpr quint16 kMsAdpcm = 0x0002;
    static constexpr quint16 kImaAdpcm = 0x0011;

    quint16 formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    qint64 dataSize = 0;
    qint64 factSamples = -1;  // the fact chunk's sample count, -1 without one

    bool isAdpcm() const { return formatTag == kMsAdpcm || formatTag == kImaAdpcm; }

    // The samples a channel holds: the fact chunk's count for compressed
    // sound, else worked out from the blocks of PCM or ADPCM; -1 when the
    // header does not tell.
    qint64 sampleCount() const;
    // The playing time in milliseconds, -1 when the header does not tell.
    qint64 lengthMs() const;
};

// The header of a RIFF/WAVE file: its "fmt " chunk and the size of its "data"
// chunk. Nothing when the file is not one or either chunk is missing or cut off.
std::optional<WaveHeader> readWaveHeader(const QString& path);

}  // namespace platform
