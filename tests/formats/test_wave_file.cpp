// The WAV header reader: sizes checked against the file's real size and the
// caps before anything is taken, the data chunk bounded by the file, and the
// playing time of what is there.
#include "formats/media/WaveFile.h"

#include <QtEndian>
#include <QtTest>

using formats::media::readWaveHeader;
using formats::media::WaveFile;

namespace {

// RIFF stores its fields little-endian, so every size and field below goes through these two
// helpers.
QByteArray le16(quint16 value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The id, a length field (the real size unless claimed is given) and the body. The pad byte
// follows the real body size and ignores claimed, so a 22051-byte body gives 8 + 22051 + 1 bytes.
QByteArray chunk(const char* id, const QByteArray& body, qint64 claimed = -1) {
    QByteArray bytes = QByteArray(id) + le32(quint32(claimed >= 0 ? claimed : body.size())) + body;
    if (body.size() % 2 == 1) {
        bytes += '\0';  // the pad byte after an odd-sized chunk
    }
    return bytes;
}

// Byte rate is written as rate times blockAlign. A non-empty extension is preceded by its 16-bit
// size.
QByteArray format(quint16 tag, int channels, int rate, int blockAlign, int bits,
                  const QByteArray& extension = {}) {
    QByteArray body = le16(tag) + le16(quint16(channels)) + le32(quint32(rate)) +
                      le32(quint32(rate * blockAlign)) + le16(quint16(blockAlign)) +
                      le16(quint16(bits));
    if (!extension.isEmpty()) {
        body += le16(quint16(extension.size())) + extension;
    }
    return chunk("fmt ", body);
}

// The RIFF size counts the 4-byte "WAVE" form type plus all chunks.
QByteArray riff(const QByteArray& chunks) {
    return "RIFF" + le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

// Mono 8-bit PCM with 1-byte blocks, so 11025 bytes of data last exactly one second.
const QByteArray kPcm8 = format(WaveFile::kPcm, 1, 11025, 1, 8);
// MS ADPCM, mono, 256-byte blocks: 7 header bytes and 500 samples a block.
const QByteArray kMsAdpcm = format(WaveFile::kMsAdpcm, 1, 22050, 256, 4, QByteArray(32, '\1'));

}  // namespace

class TestWaveFile : public QObject {
    Q_OBJECT

private slots:
    void header_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("fileSize");  // -1: the bytes' own size
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("dataSize");
        QTest::addColumn<qint64>("lengthMs");

        // dataSize is 22051 and does not count the pad byte. 22051 * 1000 / 11025 rounds down to
        // 2000 ms.
        QTest::newRow("8-bit PCM, odd-sized data and its pad byte")
            << riff(kPcm8 + chunk("data", QByteArray(11025 * 2 + 1, '\x80'))) << qint64(-1) << true
            << qint64(22051) << qint64(2000);
        // Only the 1000 bytes really in the file count: 1000 * 1000 / 11025 rounds down to 90 ms.
        QTest::newRow("a data chunk claiming more than the file")
            << riff(kPcm8 + chunk("data", QByteArray(1000, '\x80'), 0x7fffffff)) << qint64(-1)
            << true << qint64(1000) << qint64(90);
        // The LIST body of 101 bytes is odd, so a pad byte follows it, which the reader must skip
        // to find fmt.
        QTest::newRow("other chunks before the format are skipped")
            << riff(chunk("LIST", QByteArray(101, 'x')) + kPcm8 +
                    chunk("data", QByteArray(11025, '\x80')))
            << qint64(-1) << true << qint64(11025) << qint64(1000);
        // Nine 256-byte blocks make 2304 bytes and could hold 9 * 500 = 4500 samples. The fact
        // chunk says 4000, so the length is 4000 * 1000 / 22050 = 181 ms.
        QTest::newRow("MS ADPCM, the fact chunk bounds the last block")
            << riff(kMsAdpcm + chunk("fact", le32(4000)) +
                    chunk("data", QByteArray(qsizetype{256} * 9, '\0')))
            << qint64(-1) << true << qint64(2304) << qint64(4000 * 1000 / 22050);
        // The data chunk claims 2304 bytes but only 1124 are there: 4 full blocks and 100 bytes.
        // The partial block gives 2 samples from its 7-byte header and 2 per remaining byte: 2 +
        // 93 * 2 = 188. That makes 2188 samples, below the fact chunk's 4500, which gives 99 ms.
        QTest::newRow("MS ADPCM cut short: the data present, not the fact chunk")
            << riff(kMsAdpcm + chunk("fact", le32(4500)) +
                    chunk("data", QByteArray(qsizetype{256} * 4 + 100, '\0'), qint64{256} * 9))
            << qint64(-1) << true << qint64(1124) << qint64((4 * 500 + 188) * 1000 / 22050);

        // Refused.
        QTest::newRow("a fmt chunk claiming 0xFFFFFFF0 bytes")
            << riff(chunk("fmt ", QByteArray(16, '\0'), 0xfffffff0)) << qint64(-1) << false
            << qint64(0) << qint64(0);
        QTest::newRow("a fmt chunk over the cap")
            << riff(chunk("fmt ", QByteArray(5000, '\0')) + chunk("data", QByteArray(4, '\0')))
            << qint64(-1) << false << qint64(0) << qint64(0);
        // The LIST chunk's claimed size would reach far beyond the end of the file.
        QTest::newRow("a chunk claiming more than the file")
            << riff(chunk("LIST", QByteArray(8, 'x'), 0xffffff00) + kPcm8) << qint64(-1) << false
            << qint64(0) << qint64(0);
        // The data chunk comes before any fmt chunk, so it has no format to be read with.
        QTest::newRow("data before the format") << riff(chunk("data", QByteArray(8, '\0')) + kPcm8)
                                                << qint64(-1) << false << qint64(0) << qint64(0);
        QTest::newRow("no data chunk")
            << riff(kPcm8) << qint64(-1) << false << qint64(0) << qint64(0);
        // The 70000-byte LIST chunk pushes fmt and data further into the file than the reader
        // looks for its header.
        QTest::newRow("the data chunk beyond the header prefix")
            << riff(chunk("LIST", QByteArray(70000, 'x')) + kPcm8 + chunk("data", "ab"))
            << qint64(-1) << false << qint64(0) << qint64(0);
        // 30 bytes is the 12-byte RIFF header and the 8-byte fmt chunk header plus only 10 of its
        // 16 body bytes.
        QTest::newRow("a fmt chunk cut off by the file's end")
            << riff(kPcm8).left(30) << qint64(-1) << false << qint64(0) << qint64(0);
        // A RIFF file whose form type is "AVI " rather than "WAVE".
        QTest::newRow("not a wave")
            << QByteArray("RIFF\4\0\0\0AVI ") << qint64(-1) << false << qint64(0) << qint64(0);
        QTest::newRow("empty") << QByteArray() << qint64(0) << false << qint64(0) << qint64(0);
    }

    void header() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, fileSize);
        QFETCH(bool, accepted);
        QFETCH(qint64, dataSize);
        QFETCH(qint64, lengthMs);
        // Every row passes the whole file, so the data span must fit within the bytes themselves.
        const auto wave = readWaveHeader(bytes, fileSize < 0 ? bytes.size() : fileSize);
        QCOMPARE(bool(wave), accepted);
        if (!accepted) {
            QCOMPARE(wave.error().kind, formats::FailureKind::BadData);
            return;
        }
        QCOMPARE(wave->dataSize, dataSize);
        QCOMPARE(wave->lengthMs(), lengthMs);
        QVERIFY(wave->dataOffset + wave->dataSize <= bytes.size());
    }

    // The reader is given a prefix; the sizes are checked against the file.
    void prefixOfALargerFile() {
        const QByteArray file = riff(kPcm8 + chunk("data", QByteArray(200000, '\x80')));
        const auto wave = readWaveHeader(QByteArrayView(file).first(1024), file.size());
        QVERIFY(wave);
        QCOMPARE(wave->dataSize, qint64(200000));
        QCOMPARE(wave->dataOffset, qint64(44));
    }

    // Every input that ever upset the reader (kept under tests/data/wave).
    void keptInputsAreReadCleanly() {
        // As for MIDI, the folder comes from TOLVANE_TEST_DATA. A kept input may be rejected, but
        // if accepted its data span must lie inside the file.
        const QDir folder(qEnvironmentVariable("TOLVANE_TEST_DATA") + QStringLiteral("/wave"));
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files)) {
            QFile file(entry.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const auto wave = readWaveHeader(bytes, bytes.size());
            QVERIFY(!wave || wave->dataOffset + wave->dataSize <= bytes.size());
        }
    }
};

QTEST_MAIN(TestWaveFile)
#include "test_wave_file.moc"
