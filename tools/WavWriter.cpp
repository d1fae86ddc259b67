/*
 * Turns float samples into one RIFF/WAVE file: writeWav first converts them to 16-bit PCM, then
 * picks an encoding that produces both the "fmt " body and the data bytes. It then writes the
 * chunks in order: "fmt ", a "fact" chunk for the non-PCM encodings, and "data". The mu-law, A-law
 * and IMA ADPCM encoders work one 16-bit sample at a time and share nothing but constant tables.
 */
#include "WavWriter.h"

#include "LittleEndian.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>

namespace demo {

namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatALaw = 6;
constexpr quint16 kFormatMuLaw = 7;
constexpr quint16 kFormatImaAdpcm = 0x11;

// Block size for mono IMA ADPCM at rates up to 22 kHz, as the common encoders choose.
constexpr int kImaBlockAlign = 512;

constexpr std::array<int, 89> kImaSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by a code's three magnitude bits: codes 0 to 3 lower the step index by one, and codes 4
// to 7 raise it by 2 to 8.
constexpr std::array<int, 8> kImaIndexSteps = {-1, -1, -1, -1, 2, 4, 6, 8};

// The size field counts only the body and not the pad byte, so a 3-byte body is written as size 3
// followed by 4 bytes.
void appendChunk(QByteArray& out, const char* id, const QByteArray& body) {
    out.append(id, 4);
    appendLe32(out, quint32(body.size()));
    out.append(body);
    if (body.size() % 2 != 0) {
        out.append('\0');  // chunks are word-aligned
    }
}

// Clamping before scaling keeps every result within range. 1.0 gives 32767 and -1.0 gives -32767,
// so -32768 never appears; 0.5 rounds 16383.5 up to 16384.
std::vector<qint16> toPcm16(const std::vector<float>& samples) {
    std::vector<qint16> pcm;
    pcm.reserve(samples.size());
    for (float sample : samples) {
        pcm.push_back(qint16(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)));
    }
    return pcm;
}

// The "fmt " body: the common fields, then any format-specific extra bytes.
QByteArray formatBody(quint16 tag, int rate, int bytesPerSecond, int blockAlign, int bitsPerSample,
                      const QByteArray& extra, bool withExtraSize) {
    // Without the extra-size field the body is 16 bytes, as the PCM cases write it; with the field
    // it is 18 bytes plus the extra bytes.
    QByteArray body;
    appendLe16(body, tag);
    appendLe16(body, 1);  // mono
    appendLe32(body, quint32(rate));
    appendLe32(body, quint32(bytesPerSecond));
    appendLe16(body, quint16(blockAlign));
    appendLe16(body, quint16(bitsPerSample));
    if (withExtraSize) {
        appendLe16(body, quint16(extra.size()));
        body.append(extra);
    }
    return body;
}

}  // namespace

// The magnitude is clipped, biased, and placed by its highest set bit between bit 14 and bit 7.
// For example, 0 becomes 132, exponent 0 and mantissa (132>>3)&15 = 0, so silence encodes as ~0 =
// 0xFF.
quint8 encodeMuLaw(qint16 sample) {
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0;
    if (value < 0) {
        value = -value;
    }
    value = std::min(value, kClip) + kBias;
    int exponent = 7;
    for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1) {
        --exponent;
    }
    const int mantissa = (value >> (exponent + 3)) & 0x0F;
    return quint8(~(sign | (exponent << 4) | mantissa));
}

// Negative inputs map to -value-1 with sign bit 0. For example, a value of 100 falls in segment 2
// because 64 <= 100 < 128, giving 0x20 | (25&15) = 0x29; silence encodes as 0x80^0x55 = 0xD5.
quint8 encodeALaw(qint16 sample) {
    int value = sample >> 3;  // A-law works on 13-bit magnitudes
    int sign = 0x80;
    if (value < 0) {
        value = -value - 1;
        sign = 0;
    }
    value = std::min(value, 0x0FFF);
    quint8 code;
    if (value < 32) {
        code = quint8(value >> 1);
    } else {
        int exponent = 1;
        while (value >= (32 << exponent) && exponent < 7) {
            ++exponent;
        }
        code = quint8((exponent << 4) | ((value >> exponent) & 0x0F));
    }
    return quint8((sign | code) ^ 0x55);
}

// The 4-byte header holds one sample and every further byte holds two, so 512 bytes hold 1017
// samples.
int imaSamplesPerBlock(int blockAlign) {
    return (blockAlign - 4) * 2 + 1;
}

QByteArray encodeImaAdpcm(const std::vector<qint16>& samples, int blockAlign) {
    const int perBlock = imaSamplesPerBlock(blockAlign);
    QByteArray out;
    // The step index is not reset between blocks; each block's header records the value it starts
    // with.
    int index = 0;
    for (size_t start = 0; start < samples.size(); start += size_t(perBlock)) {
        auto sampleAt = [&](size_t n) { return n < samples.size() ? samples[n] : qint16(0); };
        // The header sample is the predictor's starting value and the block's first sample.
        int predictor = sampleAt(start);
        // The header is laid out as the predictor (little-endian), then the step index, then a
        // zero byte.
        appendLe16(out, quint16(qint16(predictor)));
        out.append(char(index));
        out.append('\0');
        quint8 pending = 0;
        // perBlock is odd, so each block gets an even number of codes. Every pending nibble is
        // therefore paired, and a block fills exactly blockAlign bytes.
        for (int n = 1; n < perBlock; ++n) {
            const int step = kImaSteps[size_t(index)];
            int diff = sampleAt(start + size_t(n)) - predictor;
            int code = 0;
            if (diff < 0) {
                code = 8;
                diff = -diff;
            }
            // Quantise as the decoder will reconstruct, so the predictors stay in step.
            int delta = step >> 3;
            // For example, with step 7 and diff 10: 10>=7 sets bit 4 and leaves 3, and 3>=3 sets
            // bit 2. The code is 6 and delta is 0+7+3 = 10.
            if (diff >= step) {
                code |= 4;
                diff -= step;
                delta += step;
            }
            if (diff >= step >> 1) {
                code |= 2;
                diff -= step >> 1;
                delta += step >> 1;
            }
            if (diff >= step >> 2) {
                code |= 1;
                delta += step >> 2;
            }
            predictor = std::clamp(predictor + ((code & 8) != 0 ? -delta : delta), -32768, 32767);
            index = std::clamp(index + kImaIndexSteps[size_t(code & 7)], 0, 88);
            // Two codes a byte, the earlier sample in the low nibble.
            if (n % 2 == 1) {
                pending = quint8(code);
            } else {
                out.append(char(pending | (code << 4)));
            }
        }
    }
    return out;
}

QByteArray writeWav(const Sound& sound, WavEncoding encoding) {
    const std::vector<qint16> pcm = toPcm16(sound.samples);
    const int rate = sound.sampleRate;
    const auto count = quint32(pcm.size());
    QByteArray format;
    QByteArray data;
    bool fact = true;
    switch (encoding) {
        case WavEncoding::Pcm16:
            format = formatBody(kFormatPcm, rate, rate * 2, 2, 16, {}, false);
            for (qint16 sample : pcm) {
                appendLe16(data, quint16(sample));
            }
            fact = false;
            break;
        case WavEncoding::Pcm8:
            format = formatBody(kFormatPcm, rate, rate, 1, 8, {}, false);
            for (qint16 sample : pcm) {
                // Keeps the top 8 bits and offsets them by 128, so silence is written as 128.
                data.append(char((sample >> 8) + 128));
            }
            fact = false;
            break;
        case WavEncoding::MuLaw:
        case WavEncoding::ALaw: {
            const bool mu = encoding == WavEncoding::MuLaw;
            format = formatBody(mu ? kFormatMuLaw : kFormatALaw, rate, rate, 1, 8, {}, true);
            for (qint16 sample : pcm) {
                data.append(char(mu ? encodeMuLaw(sample) : encodeALaw(sample)));
            }
            break;
        }
        case WavEncoding::ImaAdpcm: {
            const int perBlock = imaSamplesPerBlock(kImaBlockAlign);
            QByteArray extra;
            appendLe16(extra, quint16(perBlock));
            // With a rate of 22050 this gives 22050*512/1017, which integer division truncates to
            // 11100.
            format = formatBody(kFormatImaAdpcm, rate, rate * kImaBlockAlign / perBlock,
                                kImaBlockAlign, 4, extra, true);
            data = encodeImaAdpcm(pcm, kImaBlockAlign);
            break;
        }
    }

    QByteArray body("WAVE");
    appendChunk(body, "fmt ", format);
    if (fact) {
        // Compressed data says how many samples it decodes to.
        QByteArray samples;
        // The sample count excludes the silent padding in the last ADPCM block.
        appendLe32(samples, count);
        appendChunk(body, "fact", samples);
    }
    appendChunk(body, "data", data);
    QByteArray file("RIFF");
    // The RIFF size covers "WAVE" and the chunks, but not the 8-byte RIFF header.
    appendLe32(file, quint32(body.size()));
    file.append(body);
    return file;
}

}  // namespace demo
