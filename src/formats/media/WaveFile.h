#pragma once

#include "formats/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace formats::media {

// The facts a RIFF/WAVE file's header gives about its sound, checked against
// the file's real size (the RIFF chunk layout of Microsoft's multimedia
// programming reference, and the WAVEFORMATEX structure).
struct WaveFile {
    static constexpr quint16 kPcm = 0x0001;
    static constexpr quint16 kMsAdpcm = 0x0002;
    static constexpr quint16 kIeeeFloat = 0x0003;
    static constexpr quint16 kALaw = 0x0006;
    static constexpr quint16 kMuLaw = 0x0007;
    static constexpr quint16 kImaAdpcm = 0x0011;

    quint16 formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    // The bytes of the "fmt " chunk after its first 18 (WAVEFORMATEX's
    // extension: ADPCM coefficients and the like), empty without them.
    QByteArray formatExtension;
    // Where the sound data starts in the file, and how many of the bytes its
    // chunk claims are really there.
    qint64 dataOffset = 0;
    qint64 dataSize = 0;
    qint64 factSamples = -1;  // the fact chunk's sample count, -1 without one

    bool isAdpcm() const { return formatTag == kMsAdpcm || formatTag == kImaAdpcm; }
    // Whether the samples are whole blocks of blockAlign bytes each holding
    // one sample a channel (PCM, float, A-law, u-law).
    bool isUncompressed() const;

    // The samples an ADPCM block holds for each channel; 0 for other formats
    // or a block too small for its headers.
    qint64 samplesPerBlock() const;
    // The samples a channel holds in the data present: for compressed sound
    // never more than the fact chunk says; -1 when the header does not tell.
    qint64 sampleCount() const;
    // The playing time of the data present in milliseconds, -1 when unknown.
    qint64 lengthMs() const;
};

// How far into the file the data chunk must start: the header lies in this
// prefix, which is all the reader is given of the file.
inline constexpr qint64 kWaveHeaderLimit = qint64{64} * 1024;
// The largest "fmt " chunk taken (WAVEFORMATEXTENSIBLE and ADPCM headers are
// well under 100 bytes).
inline constexpr qint64 kWaveFormatChunkLimit = 4096;

// Reads the header of a RIFF/WAVE file from `prefix`, the file's first bytes
// (at most kWaveHeaderLimit are looked at), and `fileSize`, its real size.
// Fails with BadData when the bytes are not a WAVE file, a chunk claims more
// bytes than the file or the cap allows, or the "fmt " or "data" chunk is
// missing or does not lie within the prefix. Nothing is allocated before its
// size has been checked.
Result<WaveFile> readWaveHeader(QByteArrayView prefix, qint64 fileSize);

}  // namespace formats::media
