/*
 * Checks a Standard MIDI File, bare or wrapped in a RIFF RMID file, before a player parses it.
 * checkMidiFile first has standardMidiFile find the MIDI bytes and their offset, then reads the
 * MThd header and walks the chunks that follow, handing each MTrk body to checkTrack. checkTrack
 * drives a TrackCursor, whose reads fail at the track's end instead of running past it, through
 * delta times, status bytes and data bytes, and counts events up to end-of-track. Track and event
 * counts add up in the MidiFile that is returned.
 */
#include "formats/media/MidiFile.h"

#include "formats/picture/ByteReader.h"

#include <optional>

namespace formats::media {

namespace {

using picture::ByteReader;

// MIDI numbers are big-endian, unlike ByteReader's reads; callers must have checked that all four
// bytes exist.
quint32 be32(QByteArrayView bytes, qint64 at) {
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16) |
           (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

// Callers have checked the bytes exist: the header check guarantees at least 6 header bytes from
// offset 8.
quint16 be16(QByteArrayView bytes, qint64 at) {
    return quint16((quint8(bytes[at]) << 8) | quint8(bytes[at + 1]));
}

// A cursor over one track's bytes; every read checks the end first.
class TrackCursor {
public:
    explicit TrackCursor(QByteArrayView track) : m_track(track) {}

    bool atEnd() const { return m_at >= m_track.size(); }

    Result<quint8> byte() {
        if (atEnd()) {
            return badData(QStringLiteral("an event runs past the end of its track"));
        }
        return quint8(m_track[m_at++]);
    }

    // A variable-length quantity: seven bits a byte, at most four bytes.
    Result<quint32> varLength() {
        quint32 value = 0;
        for (int n = 0; n < 4; ++n) {
            TRY(const quint8 next, byte());
            // Example: bytes 0x81 0x00 give (1 << 7) | 0 = 128. Four bytes give at most 28 bits,
            // so the value never overflows.
            value = (value << 7) | (next & 0x7f);
            if ((next & 0x80) == 0) {
                return value;
            }
        }
        return badData(QStringLiteral("a variable-length number of more than four bytes"));
    }

    Result<void> skip(quint32 count) {
        // Compared against what is left, widened to qint64, so no sum can overflow.
        if (qint64(count) > m_track.size() - m_at) {
            return badData(QStringLiteral("an event's data runs past the end of its track"));
        }
        m_at += count;
        return {};
    }

private:
    QByteArrayView m_track;
    qint64 m_at = 0;
};

// The data bytes a channel message of this status carries.
int dataBytesOf(quint8 status) {
    const quint8 kind = status & 0xf0;
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other channel
    // message carries two.
    return kind == 0xc0 || kind == 0xd0 ? 1 : 2;
}

// Walks one track's events up to its end-of-track event; returns how many.
Result<qint64> checkTrack(QByteArrayView track) {
    TrackCursor cursor(track);
    quint8 runningStatus = 0;
    qint64 events = 0;
    while (true) {
        if (cursor.atEnd()) {
            return badData(QStringLiteral("a track without an end-of-track event"));
        }
        TRY(const quint32 delta, cursor.varLength());
        static_cast<void>(delta);
        TRY(quint8 status, cursor.byte());
        ++events;
        int dataLeft = 0;
        if (status < 0x80) {
            // Running status: this byte is the first data byte.
            if (runningStatus == 0) {
                return badData(QStringLiteral("a data byte with no status before it"));
            }
            // The byte just read was already the first data byte, so one fewer remains. Example:
            // after 0x90, a byte 0x3C leaves one more to read.
            dataLeft = dataBytesOf(runningStatus) - 1;
        } else if (status < 0xf0) {
            runningStatus = status;
            dataLeft = dataBytesOf(status);
        } else if (status == 0xf0 || status == 0xf7) {
            // System-exclusive events cancel running status, so a data byte after them is an
            // error.
            runningStatus = 0;
            TRY(const quint32 length, cursor.varLength());
            if (auto skipped = cursor.skip(length); !skipped) {
                return skipped.error();
            }
            continue;
        } else if (status == 0xff) {
            runningStatus = 0;
            TRY(const quint8 type, cursor.byte());
            TRY(const quint32 length, cursor.varLength());
            if (type == 0x2f) {
                if (length != 0) {
                    return badData(QStringLiteral("an end-of-track event with data"));
                }
                // The count includes this end-of-track event, as ++events ran before it.
                return events;
            }
            if (auto skipped = cursor.skip(length); !skipped) {
                return skipped.error();
            }
            continue;
        } else {
            // Status bytes 0xF1 to 0xF6 and 0xF8 to 0xFE are not allowed in a track.
            return badData(QStringLiteral("system message 0x%1 inside a track").arg(status, 0, 16));
        }
        for (; dataLeft > 0; --dataLeft) {
            TRY(const quint8 data, cursor.byte());
            // Data bytes have their high bit clear; a set bit means an event's data was cut short.
            if (data >= 0x80) {
                return badData(QStringLiteral("a status byte where a data byte belongs"));
            }
        }
    }
}

// Where the Standard MIDI File lies: the whole of the bytes, or the "data"
// chunk of a RIFF RMID file.
Result<QByteArrayView> standardMidiFile(QByteArrayView bytes, qint64* offset) {
    const ByteReader reader(bytes);
    *offset = 0;
    if (!reader.matches(0, "RIFF")) {
        // Without a RIFF header the bytes are taken as the MIDI file itself, at offset 0.
        return bytes;
    }
    if (!reader.matches(8, "RMID")) {
        return badData(QStringLiteral("a RIFF file that is not RMID"));
    }
    // Chunks start after the 12-byte RIFF header (tag, size, form type). RIFF sizes are
    // little-endian, as ByteReader reads them.
    qint64 at = 12;
    while (true) {
        const auto id = reader.slice(at, 4);
        const auto size = reader.u32(at + 4);
        if (!id || !size) {
            return badData(QStringLiteral("an RMID file without a data chunk"));
        }
        const auto body = reader.slice(at + 8, *size);
        if (!body) {
            return badData(QStringLiteral("an RMID chunk claims more bytes than the file holds"));
        }
        if (*id == "data") {
            *offset = at + 8;
            return *body;
        }
        // RIFF chunks are padded to an even size: a 5-byte body puts the next chunk 14 bytes on.
        // Each step moves at least 8 bytes, so the loop ends when a read fails.
        at += 8 + qint64(*size) + (*size & 1);
    }
}

}  // namespace

Result<MidiFile> checkMidiFile(QByteArrayView bytes) {
    // The size is checked before any byte is read.
    if (bytes.size() > kMidiFileLimit) {
        return Error{FailureKind::Refused,
                     QStringLiteral("a MIDI file of %1 bytes is too large").arg(bytes.size())};
    }
    MidiFile midi;
    TRY(const QByteArrayView smf, standardMidiFile(bytes, &midi.offset));
    midi.size = smf.size();
    const ByteReader reader(smf);
    const auto headerSize = reader.contains(4, 4) ? std::optional(be32(smf, 4)) : std::nullopt;
    if (!reader.matches(0, "MThd") || !headerSize || *headerSize < 6 ||
        !reader.contains(8, *headerSize)) {
        return badData(QStringLiteral("no MIDI header chunk"));
    }
    midi.format = be16(smf, 8);
    const int announced = be16(smf, 10);
    midi.division = be16(smf, 12);
    // Format 0 holds exactly one track; a zero division could not time any event.
    if (midi.format > 2 || announced == 0 || (midi.format == 0 && announced != 1) ||
        midi.division == 0) {
        return badData(QStringLiteral("a MIDI header that does not hold together"));
    }
    // A header longer than 6 bytes has its extra bytes skipped.
    qint64 at = 8 + qint64(*headerSize);
    // Chunks follow one another to the end; unknown ones are skipped, as the
    // format asks. A few stray bytes after the last chunk are tolerated.
    while (smf.size() - at >= 8) {
        const quint32 size = be32(smf, at + 4);
        if (!reader.contains(at + 8, size)) {
            return badData(QStringLiteral("a chunk claims more bytes than the file holds"));
        }
        if (reader.matches(at, "MTrk")) {
            // A track past the announced count is rejected before its events are walked.
            if (midi.trackCount == announced) {
                return badData(QStringLiteral("more tracks than the header announces"));
            }
            TRY(const qint64 events, checkTrack(smf.sliced(at + 8, size)));
            midi.events += events;
            ++midi.trackCount;
        }
        // Unlike RIFF, Standard MIDI File chunks carry no padding byte.
        at += 8 + qint64(size);
    }
    if (midi.trackCount != announced) {
        return badData(QStringLiteral("%1 tracks where the header announces %2")
                           .arg(midi.trackCount)
                           .arg(announced));
    }
    return midi;
}

}  // namespace formats::media
