#pragma once

#include <QByteArray>

#include <vector>

namespace demo {

// The sample encodings a demo sound may be stored in.
enum class WavEncoding {
    Pcm16,     // signed 16-bit linear
    Pcm8,      // unsigned 8-bit linear
    ImaAdpcm,  // 4-bit IMA ADPCM in blocks, with a fact chunk
    MuLaw,     // 8-bit G.711 u-law
    ALaw,      // 8-bit G.711 A-law
};

// One mono sound: samples from -1 to 1 (louder ones are clipped) at a rate.
struct Sound {
    std::vector<float> samples;
    int sampleRate = 22050;
};

// A complete RIFF/WAVE file holding the sound in the given encoding.
QByteArray writeWav(const Sound& sound, WavEncoding encoding);

// The single-sample encoders, exposed so tests can check them against the
// decoders' tables.
quint8 encodeMuLaw(qint16 sample);
quint8 encodeALaw(qint16 sample);

// IMA ADPCM blocks for 16-bit samples: `blockAlign` bytes each, the last one
// padded with silence. Each block starts with the predictor and step index.
QByteArray encodeImaAdpcm(const std::vector<qint16>& samples, int blockAlign);
// Samples one IMA ADPCM block of `blockAlign` bytes holds.
int imaSamplesPerBlock(int blockAlign);

}  // namespace demo
