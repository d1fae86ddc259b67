// The demo tool's sound, tune and video writers, checked by reading their
// output back with independent decoders: G.711 and IMA ADPCM by the book, the
// MIDI chunk layout, and AVI frames through our own bitmap reader.
#include "AviWriter.h"
#include "DemoSounds.h"
#include "MidiWriter.h"
#include "WavWriter.h"

#include "platform/picture/LoadPicture.h"

#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

// A little-endian value at `at`, or 0 past the end (a short file fails the
// comparisons instead of reading beyond the bytes).
template <typename T>
T valueAt(const QByteArray& data, qsizetype at) {
    if (at < 0 || at + qsizetype(sizeof(T)) > data.size())
        return 0;
    T value = 0;
    // memcpy avoids an unaligned typed read; the bytes are then converted from little-endian to
    // host order.
    std::memcpy(&value, data.constData() + at, sizeof(T));
    return qFromLittleEndian(value);
}

quint16 u16At(const QByteArray& data, qsizetype at) {
    return valueAt<quint16>(data, at);
}

quint32 u32At(const QByteArray& data, qsizetype at) {
    return valueAt<quint32>(data, at);
}

// The G.711 expansions, as the standard gives them.
int decodeMuLaw(quint8 code) {
    // Mu-law codes are stored complemented. After inverting, bit 7 is the sign, bits 4 to 6 are
    // the exponent and bits 0 to 3 are the mantissa.
    code = quint8(~code);
    // The mantissa plus bias is shifted by the exponent and the bias is taken off again. For
    // example, 0xFF inverts to 0 and decodes to 0x84 - 0x84 = 0.
    const int magnitude = (((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
    return (code & 0x80) != 0 ? 0x84 - magnitude : magnitude - 0x84;
}

int decodeALaw(quint8 code) {
    // A-law codes have their even bits inverted, and XOR with 0x55 undoes that. For example, 0xD5
    // becomes 0x80: exponent 0 and mantissa 0 give 8, and the set bit 7 keeps it positive.
    code ^= 0x55;
    const int exponent = (code & 0x70) >> 4;
    int magnitude = (code & 0x0F) << 4;
    magnitude += exponent == 0 ? 8 : 0x108;
    if (exponent > 1) {
        magnitude <<= exponent - 1;
    }
    // In A-law a set bit 7 means a positive sample, the opposite of mu-law above.
    return (code & 0x80) != 0 ? magnitude : -magnitude;
}

// Decodes one mono IMA ADPCM block. A 4-byte header holds the first sample as signed 16-bit, then
// the step index, then one skipped byte; two 4-bit codes per byte follow, low nibble first. A
// 256-byte block therefore yields 1 + 252 x 2 = 505 samples.
std::vector<qint16> decodeImaBlock(const QByteArray& block) {
    // Step sizes are indexed by the step index, which is clamped to 0..88 below so that it never
    // leaves this table.
    static const int steps[89] = {
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
        25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
        88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
        307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
        1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
        3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
        12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    // Index change for each code magnitude: the four small codes step down by one, and the large
    // ones step up by 2 to 8.
    static const int indexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    int predictor = qint16(u16At(block, 0));
    int index = quint8(block[2]);
    std::vector<qint16> out{qint16(predictor)};
    for (qsizetype n = 4; n < block.size(); ++n) {
        for (int code : {quint8(block[n]) & 0x0F, quint8(block[n]) >> 4}) {
            const int step = steps[index];
            // The difference is rebuilt from the code's three magnitude bits: step/8, plus step,
            // step/2 and step/4 for each set bit. Bit 3 gives its sign.
            int delta = step >> 3;
            if (code & 4)
                delta += step;
            if (code & 2)
                delta += step >> 1;
            if (code & 1)
                delta += step >> 2;
            // Clamping keeps the predictor in 16-bit range and the index inside the step table.
            predictor = std::clamp(predictor + ((code & 8) ? -delta : delta), -32768, 32767);
            index = std::clamp(index + indexSteps[code & 7], 0, 88);
            out.push_back(qint16(predictor));
        }
    }
    return out;
}

// The chunk ids and bodies at the top level of a RIFF list body.
QList<std::pair<QByteArray, QByteArray>> chunks(const QByteArray& body) {
    QList<std::pair<QByteArray, QByteArray>> out;
    for (qsizetype at = 0; at + 8 <= body.size();) {
        const quint32 size = u32At(body, at + 4);
        out.append({body.mid(at, 4), body.mid(at + 8, size)});
        at += 8 + size + (size & 1);
    }
    return out;
}

// Returns the first chunk with the given id, or the LIST whose type matches it. A LIST comes back
// with its 4-byte type still in front, which callers drop with mid(4). If nothing matches, the
// result is an empty array, which later reads as zeros.
QByteArray findChunk(const QByteArray& body, const QByteArray& id) {
    for (const auto& [name, content] : chunks(body)) {
        if (name == id || (name == "LIST" && content.startsWith(id))) {
            return content;
        }
    }
    return {};
}

}  // namespace

class MediaWritersTest : public QObject {
    Q_OBJECT

private slots:
    // Fixed encodings are checked for zero, minus one and both extremes of the 16-bit range.
    void g711KnownCodes_data() {
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("muLaw");
        QTest::addColumn<int>("aLaw");
        QTest::newRow("zero") << 0 << 0xFF << 0xD5;
        QTest::newRow("minus one") << -1 << 0x7F << 0x55;
        QTest::newRow("loudest") << 32767 << 0x80 << 0xAA;
        QTest::newRow("most negative") << -32768 << 0x00 << 0x2A;
    }

    void g711KnownCodes() {
        QFETCH(int, sample);
        QFETCH(int, muLaw);
        QFETCH(int, aLaw);
        QCOMPARE(int(demo::encodeMuLaw(qint16(sample))), muLaw);
        QCOMPARE(int(demo::encodeALaw(qint16(sample))), aLaw);
    }

    void g711RoundTripStaysWithinItsStep() {
        // Every seventh sample over the full 16-bit range is encoded by the writer and decoded
        // here.
        for (int sample = -32768; sample <= 32767; sample += 7) {
            const int mu = decodeMuLaw(demo::encodeMuLaw(qint16(sample)));
            const int a = decodeALaw(demo::encodeALaw(qint16(sample)));
            // Both laws keep about 4 significant bits: the error grows with the level.
            const int allowed = std::max(64, std::abs(sample) / 8);
            // Mu-law tops out at 32635, so larger inputs are compared with the clipped value. For
            // a sample of 16000, the allowed error is 16000 / 8 = 2000.
            QVERIFY2(std::abs(mu - std::clamp(sample, -32635, 32635)) <= allowed,
                     qPrintable(QString("u-law %1 -> %2").arg(sample).arg(mu)));
            QVERIFY2(std::abs(a - sample) <= allowed,
                     qPrintable(QString("A-law %1 -> %2").arg(sample).arg(a)));
        }
    }

    // Encodes a tone to IMA ADPCM in 256-byte blocks and decodes each block here; the
    // signal-to-noise ratio over all original samples must exceed 25 dB.
    void imaAdpcmDecodesToTheTone() {
        const demo::Sound tone = demo::sineTone(440, 0.5, 22050, 0.8);
        std::vector<qint16> pcm;
        for (float sample : tone.samples) {
            // Float samples are scaled by 32767 and rounded to 16-bit PCM.
            pcm.push_back(qint16(std::lround(sample * 32767)));
        }
        constexpr int kBlock = 256;
        const QByteArray encoded = demo::encodeImaAdpcm(pcm, kBlock);
        const int perBlock = demo::imaSamplesPerBlock(kBlock);
        QCOMPARE(perBlock, 505);
        // The block count rounds up, and every block, the last one included, must take the full
        // 256 bytes.
        const qsizetype blocks = (qsizetype(pcm.size()) + perBlock - 1) / perBlock;
        QCOMPARE(encoded.size(), blocks * kBlock);

        double signal = 0.0;
        double noise = 0.0;
        for (qsizetype b = 0; b < blocks; ++b) {
            const std::vector<qint16> decoded = decodeImaBlock(encoded.mid(b * kBlock, kBlock));
            QCOMPARE(int(decoded.size()), perBlock);
            // Only samples that exist in pcm are compared, so the padded tail of the last block is
            // left out.
            for (int n = 0; n < perBlock && b * perBlock + n < qsizetype(pcm.size()); ++n) {
                const double original = pcm[size_t(b * perBlock + n)];
                signal += original * original;
                noise += (decoded[size_t(n)] - original) * (decoded[size_t(n)] - original);
            }
        }
        // Noise is floored at 1 so that a perfect decode does not divide by zero.
        const double snr = 10 * std::log10(signal / std::max(noise, 1.0));
        QVERIFY2(snr > 25, qPrintable(QString::number(snr)));
    }

    void waveHeaders_data() {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("fact");
        QTest::newRow("PCM 16") << int(demo::WavEncoding::Pcm16) << 1 << 16 << false;
        QTest::newRow("PCM 8") << int(demo::WavEncoding::Pcm8) << 1 << 8 << false;
        QTest::newRow("IMA ADPCM") << int(demo::WavEncoding::ImaAdpcm) << 0x11 << 4 << true;
        QTest::newRow("u-law") << int(demo::WavEncoding::MuLaw) << 7 << 8 << true;
        QTest::newRow("A-law") << int(demo::WavEncoding::ALaw) << 6 << 8 << true;
    }

    // Checks the RIFF header and the fmt fields at fixed offsets: format tag at 0, channels at 2,
    // sample rate at 4, bits per sample at 14. A fact chunk with the sample count must appear only
    // for the non-PCM codings, and the data size is checked where it follows from the sample
    // count.
    void waveHeaders() {
        QFETCH(int, encoding);
        QFETCH(int, tag);
        QFETCH(int, bits);
        QFETCH(bool, fact);
        const demo::Sound tone = demo::sineTone(440, 0.25, 11025);
        const QByteArray file = demo::writeWav(tone, demo::WavEncoding(encoding));
        QVERIFY(file.startsWith("RIFF"));
        QCOMPARE(file.mid(8, 4), QByteArray("WAVE"));
        // The RIFF size counts everything after the 8-byte id and size.
        QCOMPARE(qsizetype(u32At(file, 4)), file.size() - 8);
        const QByteArray body = file.mid(12);
        const QByteArray format = findChunk(body, "fmt ");
        QCOMPARE(int(u16At(format, 0)), tag);
        QCOMPARE(int(u16At(format, 2)), 1);
        QCOMPARE(int(u32At(format, 4)), 11025);
        QCOMPARE(int(u16At(format, 14)), bits);
        const QByteArray samples = findChunk(body, "fact");
        QCOMPARE(!samples.isEmpty(), fact);
        if (fact) {
            QCOMPARE(qsizetype(u32At(samples, 0)), qsizetype(tone.samples.size()));
        }
        const qsizetype dataSize = findChunk(body, "data").size();
        if (tag == 1) {
            // PCM takes samples times bytes per sample, and the 8-bit companded codings take one
            // byte a sample; the IMA ADPCM data size is not checked here.
            QCOMPARE(dataSize, qsizetype(tone.samples.size()) * bits / 8);
        } else if (bits == 8) {
            QCOMPARE(dataSize, qsizetype(tone.samples.size()));
        }
    }

    void variableLengthNumbers_data() {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QByteArray>("encoded");
        // Values are written seven bits per byte, most significant group first, with bit 7 set on
        // every byte but the last: 128 becomes 0x81 0x00 and 16384 becomes 0x81 0x80 0x00.
        QTest::newRow("0") << 0u << QByteArray::fromHex("00");
        QTest::newRow("127") << 127u << QByteArray::fromHex("7f");
        QTest::newRow("128") << 128u << QByteArray::fromHex("8100");
        QTest::newRow("16383") << 16383u << QByteArray::fromHex("ff7f");
        QTest::newRow("16384") << 16384u << QByteArray::fromHex("818000");
        // 0x0FFFFFFF is 28 bits, which fill four 7-bit groups, the most that four bytes hold.
        QTest::newRow("largest") << 0x0FFFFFFFu << QByteArray::fromHex("ffffff7f");
    }

    void variableLengthNumbers() {
        QFETCH(quint32, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(demo::variableLength(value), encoded);
    }

    void midiTracksHoldEveryNote_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("format 0") << 0;
        QTest::newRow("format 1") << 1;
    }

    void midiTracksHoldEveryNote() {
        QFETCH(int, format);
        const demo::MidiTune tune = demo::demoTune(2);
        const QByteArray file = demo::writeMidi(tune, format);
        QVERIFY(file.startsWith("MThd"));
        // The format word is at 8 and the track count at 10. The first track starts at 14, after
        // the 8-byte MThd id and size and its 6-byte body.
        QCOMPARE(qFromBigEndian<quint16>(file.constData() + 8), quint16(format));
        const int tracks = qFromBigEndian<quint16>(file.constData() + 10);
        // Format 0 holds everything in one track; format 1 has one more track than the tune has
        // parts.
        QCOMPARE(tracks, format == 0 ? 1 : 1 + int(tune.parts.size()));

        size_t notes = 0;
        for (const demo::MidiPart& part : tune.parts) {
            notes += part.notes.size();
        }
        // Walks every track's events: note-ons and note-offs pair up, and
        // each track closes with the end-of-track event.
        size_t ons = 0;
        size_t offs = 0;
        qsizetype at = 14;
        for (int t = 0; t < tracks; ++t) {
            QCOMPARE(file.mid(at, 4), QByteArray("MTrk"));
            // The track's end comes from its big-endian length, which is counted after the 8-byte
            // MTrk header.
            const qsizetype end = at + 8 + qFromBigEndian<quint32>(file.constData() + at + 4);
            at += 8;
            QByteArray last;
            while (at < end) {
                // Skips the variable-length delta time, whose bytes have bit 7 set until the last
                // one.
                while (quint8(file[at++]) & 0x80) {
                }
                const quint8 status = quint8(file[at]);
                const qsizetype start = at;
                if (status == 0xFF) {
                    // A meta event is 0xFF, a type byte, a one-byte length and that many bytes;
                    // the end of track, FF 2F 00, takes 3.
                    at += 3 + quint8(file[at + 2]);
                } else if ((status & 0xF0) == 0xC0) {
                    // A program change carries one data byte.
                    at += 2;
                } else {
                    // Any other event must be a note-off (0x8n) or a note-on (0x9n), each with two
                    // data bytes; the 0xE0 mask accepts exactly those two.
                    QVERIFY((status & 0xE0) == 0x80);
                    ((status & 0xF0) == 0x90 ? ons : offs) += 1;
                    at += 3;
                }
                last = file.mid(start, at - start);
            }
            // Landing exactly on the end shows that the event lengths add up to the chunk size.
            QCOMPARE(at, end);
            QCOMPARE(last, QByteArray::fromHex("ff2f00"));
        }
        // Each note of each part must appear once as an on and once as an off, however the format
        // spreads them over tracks.
        QCOMPARE(ons, notes);
        QCOMPARE(offs, notes);
    }

    void aviLayoutAndFrames_data() {
        QTest::addColumn<int>("coding");
        QTest::addColumn<bool>("withSound");
        QTest::newRow("uncompressed with sound") << int(demo::AviVideoCoding::Rgb24) << true;
        QTest::newRow("RLE8, silent") << int(demo::AviVideoCoding::Rle8) << false;
    }

    void aviLayoutAndFrames() {
        QFETCH(int, coding);
        QFETCH(bool, withSound);
        demo::AviClip clip;
        clip.framesPerSecond = 5;
        // Builds four 40 x 30 red frames, each with one blue pixel at x = n in the top row, so
        // each decoded frame can be told apart by where that pixel is.
        for (int n = 0; n < 4; ++n) {
            QImage frame(40, 30, QImage::Format_RGB32);
            frame.fill(QColor(255, 0, 0));
            frame.setPixelColor(n, 0, QColor(0, 0, 255));  // top row, moving right
            clip.frames << frame;
        }
        if (withSound) {
            clip.sound = demo::sineTone(440, 0.8, 8000);
        }
        const QByteArray file = demo::writeAvi(clip, demo::AviVideoCoding(coding));
        QVERIFY(file.startsWith("RIFF"));
        QCOMPARE(file.mid(8, 4), QByteArray("AVI "));
        QCOMPARE(qsizetype(u32At(file, 4)), file.size() - 8);

        const QByteArray body = file.mid(12);
        // LIST bodies keep their 4-byte type, which mid(4) drops before the chunks inside are
        // searched.
        const QByteArray headers = findChunk(body, "hdrl").mid(4);
        const QByteArray main = findChunk(headers, "avih");
        QCOMPARE(u32At(main, 0), 200000u);  // microseconds a frame
        QCOMPARE(u32At(main, 16), 4u);      // frames
        // Offset 24 is the stream count, and 32 and 36 hold the width and height.
        QCOMPARE(u32At(main, 24), withSound ? 2u : 1u);
        QCOMPARE(u32At(main, 32), 40u);
        QCOMPARE(u32At(main, 36), 30u);
        const QByteArray stream = findChunk(headers, "strl").mid(4);
        // The first strl is the video stream. Its strf is the bitmap info header, which is reused
        // below to turn each frame into a BMP file.
        const QByteArray bitmapInfo = findChunk(stream, "strf");

        // Every index entry points at its chunk inside the movie list.
        const QByteArray movi = findChunk(body, "movi");
        const QByteArray index = findChunk(body, "idx1");
        // Index entries are 16 bytes: id, flags, offset and size. With sound, a sound chunk
        // follows each of the four frames, making eight entries.
        QCOMPARE(index.size(), (withSound ? 8 : 4) * 16);
        int frames = 0;
        qsizetype soundBytes = 0;
        for (qsizetype entry = 0; entry < index.size(); entry += 16) {
            const QByteArray id = index.mid(entry, 4);
            const quint32 offset = u32At(index, entry + 8);
            const quint32 size = u32At(index, entry + 12);
            // Offsets count from the movi list's type field, which is where the content from
            // findChunk starts, so offset points at the chunk id and offset + 4 at its size.
            QCOMPARE(movi.mid(offset, 4), id);
            QCOMPARE(u32At(movi, offset + 4), size);
            if (id == "01wb") {
                soundBytes += size;
                continue;
            }
            // A frame is a bitmap's pixels: with the stream's bitmap header
            // in front it reads as a BMP file.
            QByteArray bmp("BM");
            // The 14-byte file header comes first, then the info header and palette. The pixel
            // data offset is the two together, and the file size adds the frame.
            const quint32 headerSize = 14 + quint32(bitmapInfo.size());
            for (quint32 value : {headerSize + size, 0u, headerSize}) {
                char le[4];
                qToLittleEndian(value, le);
                bmp.append(le, 4);
            }
            bmp += bitmapInfo + movi.mid(offset + 8, size);
            const QImage decoded = formats::decodePicture(bmp).image();
            QCOMPARE(decoded.size(), QSize(40, 30));
            // A pixel away from the top row stays red. The blue pixel's x must equal the frame's
            // position in the index, so the frames must be stored in order.
            QCOMPARE(QColor(decoded.pixel(20, 20)), QColor(255, 0, 0));
            QCOMPARE(QColor(decoded.pixel(frames, 0)), QColor(0, 0, 255));
            ++frames;
        }
        QCOMPARE(frames, 4);
        // Sound is 16-bit mono, two bytes a sample, and every sample must be written somewhere
        // across the sound chunks.
        QCOMPARE(soundBytes, withSound ? qsizetype(clip.sound->samples.size()) * 2 : 0);
    }

    void demoSoundsAreDistinctAndShort() {
        // Each of the ten sound and video files must differ in bytes from all the others. Demo
        // waves 1 to 6 must last between 0.3 and 2 seconds and peak between 0.2 and 1.
        QSet<QByteArray> seen;
        for (const demo::MediaFile& file : demo::soundAndVideoFiles()) {
            QVERIFY2(!seen.contains(file.bytes), qPrintable(file.fileName));
            seen.insert(file.bytes);
        }
        QCOMPARE(seen.size(), 10);
        for (int n = 1; n <= 6; ++n) {
            const demo::Sound sound = demo::demoWave(n);
            const double seconds = double(sound.samples.size()) / sound.sampleRate;
            QVERIFY(seconds > 0.3 && seconds < 2.0);
            const float peak = *std::max_element(sound.samples.begin(), sound.samples.end());
            QVERIFY2(peak > 0.2f && peak <= 1.0f, qPrintable(QString::number(peak)));
        }
    }
};

QTEST_MAIN(MediaWritersTest)
#include "tst_mediawriters.moc"
