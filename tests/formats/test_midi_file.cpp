// The MIDI file check that runs before any player parses a file: chunks
// inside the file, as many tracks as announced, well-formed events closed by
// an end-of-track event.
#include "formats/media/MidiFile.h"

#include <QtEndian>
#include <QtTest>

using formats::media::checkMidiFile;

namespace {

QByteArray be32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Builds the 14-byte MThd chunk: a big-endian length of 6, then format, track count and division
// as 16-bit big-endian fields. The format's high byte is always written as 0, and the count is
// split into high and low bytes, so 3 tracks gives 0x00 0x03. The division defaults to 96.
QByteArray header(int format, int tracks, int division = 96) {
    return "MThd" + be32(6) + char(0) + char(format) + char(tracks >> 8) + char(tracks) +
           char(division >> 8) + char(division);
}

// Wraps events in an MTrk chunk. With claimed at -1 the length field is the real size of the
// events; any other value lets a row give a chunk a length that does not match its body.
QByteArray track(const QByteArray& events, qint64 claimed = -1) {
    return "MTrk" + be32(quint32(claimed >= 0 ? claimed : events.size())) + events;
}

// Each int is cut to a char, so values from 0x80 to 0xFF go in as raw bytes, which status bytes
// and continued delta times need.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (int value : values) {
        result += char(value);
    }
    return result;
}

// A zero delta time followed by meta type 0x2F with length 0, which is the end-of-track event
// every well-formed track must close with.
const QByteArray kEnd = bytes({0x00, 0xff, 0x2f, 0x00});
// A tempo, a note on and off (the off by running status), the end.
const QByteArray kTune =
    bytes({0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, 0x00, 0x90, 0x3c, 0x64, 0x60, 0x3c, 0x00}) +
    kEnd;

}  // namespace

class TestMidiFile : public QObject {
    Q_OBJECT

private slots:
    void check_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("format 0") << header(0, 1) + track(kTune) << true;
        QTest::newRow("format 1, two tracks") << header(1, 2) + track(kTune) + track(kEnd) << true;
        // A chunk with an id other than MThd or MTrk: a 4-byte id, a length of 3 and three bytes,
        // placed between the header and the track.
        QTest::newRow("an unknown chunk is skipped")
            << header(0, 1) + "XFIH" + be32(3) + "abc" + track(kTune) << true;
        // 0x83 0xFF 0x7F is a three-byte variable-length delta time: (3 << 14) + (0x7F << 7) +
        // 0x7F = 65535. It is followed by a system exclusive event of length 3 that ends in 0xF7.
        QTest::newRow("system exclusive and a long delta time")
            << header(0, 1) + track(bytes({0x83, 0xff, 0x7f, 0xf0, 0x03, 0x7e, 0x7f, 0xf7}) + kEnd)
            << true;
        // The data chunk's little-endian length of 0x1A (26) is the 14-byte header plus the
        // 12-byte track. The RIFF size field is 0 and one byte follows the chunk, and the row
        // still expects the file to be accepted.
        QTest::newRow("wrapped in a RIFF RMID file")
            << "RIFF" + QByteArray(4, '\0') + "RMID" + "data" +
                   QByteArray::fromRawData("\x1a\0\0\0", 4) + header(0, 1) + track(kEnd) +
                   QByteArray(1, '\0')
            << true;

        // Dropping the last three bytes leaves the end-of-track meta event unfinished at the end
        // of the file.
        QTest::newRow("cut inside a track") << (header(0, 1) + track(kTune)).chopped(3) << false;
        QTest::newRow("a track claiming more than the file")
            << header(0, 1) + track(kTune, 0x7f000000) << false;
        // Dropping four bytes removes exactly kEnd, so the track ends after the note off.
        QTest::newRow("no end-of-track event") << header(0, 1) + track(kTune.chopped(4)) << false;
        // The text meta event (0xFF 0x01) claims 0x40 = 64 bytes, but only 5 bytes are left in the
        // track.
        QTest::newRow("a meta event longer than its track")
            << header(0, 1) + track(bytes({0x00, 0xff, 0x01, 0x40, 0x41}) + kEnd) << false;
        // The system exclusive event claims 0x7F = 127 bytes in a track that holds far fewer.
        QTest::newRow("a system exclusive event longer than its track")
            << header(0, 1) + track(bytes({0x00, 0xf0, 0x7f, 0x01}) + kEnd) << false;
        // Four bytes with the high bit set and then 0x01 make a five-byte delta time, one more
        // than a variable-length quantity in a MIDI file may have.
        QTest::newRow("a delta time of five bytes")
            << header(0, 1) + track(bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3c, 0x40}) + kEnd)
            << false;
        // The first byte after the delta time has its high bit clear, so it is a data byte with no
        // earlier status for running status to repeat.
        QTest::newRow("running status with no status before it")
            << header(0, 1) + track(bytes({0x00, 0x3c, 0x40}) + kEnd) << false;
        // The note on's second data byte has its high bit set.
        QTest::newRow("a status byte where a data byte belongs")
            << header(0, 1) + track(bytes({0x00, 0x90, 0x3c, 0x90}) + kEnd) << false;
        // 0xF1 is neither a meta event (0xFF) nor system exclusive (0xF0 or 0xF7).
        QTest::newRow("a system message inside a track")
            << header(0, 1) + track(bytes({0x00, 0xf1, 0x00}) + kEnd) << false;
        // An end-of-track meta event must have length 0; this one has length 1 and one byte of
        // data.
        QTest::newRow("end-of-track with data")
            << header(0, 1) + track(bytes({0x00, 0xff, 0x2f, 0x01, 0x00})) << false;
        // Format 0 allows only one track, even when two MTrk chunks are really there.
        QTest::newRow("format 0 with two tracks")
            << header(0, 2) + track(kTune) + track(kEnd) << false;
        QTest::newRow("fewer tracks than announced") << header(1, 3) + track(kTune) << false;
        QTest::newRow("more tracks than announced")
            << header(1, 1) + track(kTune) + track(kEnd) << false;
        QTest::newRow("time division 0") << header(0, 1, 0) + track(kTune) << false;
        // 10 bytes is the chunk id and its length field plus just 2 of the 6 header bytes.
        QTest::newRow("a header chunk cut short") << header(0, 1).left(10) << false;
        // The RMID form holds only an empty LIST chunk and no data chunk with the MIDI file in it.
        QTest::newRow("an RMID file without its data")
            << "RIFF" + QByteArray(4, '\0') + "RMID" + "LIST" + be32(0) << false;
    }

    // Refused rows must fail as BadData. Accepted rows must report at least one track and a span
    // that lies inside the file and starts at MThd. For the RMID row the offset is 20: RIFF, size,
    // RMID, data and its length, 4 bytes each.
    void check() {
        QFETCH(QByteArray, file);
        QFETCH(bool, accepted);
        const auto midi = checkMidiFile(file);
        // On a mismatch the message shows the checker's reason, or "accepted" when it accepted a
        // file the row expected to be refused.
        QVERIFY2(bool(midi) == accepted, midi ? "accepted" : qPrintable(midi.error().reason));
        if (!accepted) {
            QCOMPARE(midi.error().kind, formats::FailureKind::BadData);
            return;
        }
        QVERIFY(midi->trackCount >= 1);
        QVERIFY(midi->offset + midi->size <= file.size());
        QCOMPARE(file.mid(midi->offset, 4), QByteArray("MThd"));
    }

    // The file is a valid header and track followed by kMidiFileLimit zero bytes, so it is larger
    // than the limit. Its failure kind must be Refused, not the BadData of a malformed file.
    void tooLargeIsRefused() {
        const QByteArray file =
            header(0, 1) + track(kEnd) + QByteArray(formats::media::kMidiFileLimit, '\0');
        const auto midi = checkMidiFile(file);
        QVERIFY(!midi);
        QCOMPARE(midi.error().kind, formats::FailureKind::Refused);
    }

    // Every input that ever upset the check (kept under tests/data/midi).
    void keptInputsAreCheckedCleanly() {
        // The folder comes from TOLVANE_TEST_DATA. If it holds no files the loop checks nothing.
        const QDir folder(qEnvironmentVariable("TOLVANE_TEST_DATA") + QStringLiteral("/midi"));
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files)) {
            QFile file(entry.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const auto midi = checkMidiFile(bytes);
            // A kept input may be rejected. If it is accepted, its reported span must stay inside
            // the bytes.
            QVERIFY(!midi || midi->offset + midi->size <= bytes.size());
        }
    }
};

QTEST_MAIN(TestMidiFile)
#include "test_midi_file.moc"
