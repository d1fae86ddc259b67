/*
 * Serialises a MidiTune as a Standard MIDI File. addPart turns each part into timed events. track
 * sorts them, writes them with delta times and closes with an end-of-track meta event. For format
 * 0, writeMidi packs a tempo event and all parts into one track. Otherwise it writes a tempo-only
 * track plus one named track per part. An MThd header goes in front.
 */
#include "MidiWriter.h"

#include <QtEndian>

#include <algorithm>
#include <tuple>

namespace demo {

namespace {

struct Event {
    int tick = 0;
    int order = 0;  // at the same tick: note-offs, then set-up, then note-ons
    QByteArray bytes;
};

void appendBe16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void appendBe32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

QByteArray metaEvent(quint8 type, const QByteArray& data) {
    QByteArray bytes;
    bytes.append(char(0xFF));
    bytes.append(char(type));
    bytes.append(variableLength(quint32(data.size())));
    bytes.append(data);
    return bytes;
}

QByteArray tempoEvent(int microsecondsPerQuarter) {
    QByteArray data;
    // Three bytes, high byte first: 400000 gives 06 1A 80.
    data.append(char((microsecondsPerQuarter >> 16) & 0xFF));
    data.append(char((microsecondsPerQuarter >> 8) & 0xFF));
    data.append(char(microsecondsPerQuarter & 0xFF));
    return metaEvent(0x51, data);
}

void addPart(std::vector<Event>& events, const MidiPart& part) {
    const char channel = char(part.channel & 0x0F);
    // Channel 9 gets no program change.
    if (part.channel != 9) {
        events.push_back({0, 1, QByteArray(1, char(0xC0 | channel)) + char(part.program & 0x7F)});
    }
    for (const MidiNote& note : part.notes) {
        QByteArray on(1, char(0x90 | channel));
        on.append(char(note.key & 0x7F));
        on.append(char(note.velocity & 0x7F));
        QByteArray off(1, char(0x80 | channel));
        off.append(char(note.key & 0x7F));
        off.append(char(64));
        events.push_back({note.start, 2, on});
        events.push_back({note.start + note.length, 0, off});
    }
}

// One "MTrk" chunk: the events in time order as delta times, then the end.
QByteArray track(std::vector<Event> events) {
    // The sort is stable, so events with equal tick and order keep their insertion order. The
    // tempo or track name therefore stays ahead of a program change at tick 0, and a note-off
    // precedes a note-on at the same tick.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
    });
    QByteArray body;
    int now = 0;
    for (const Event& event : events) {
        // The events are sorted, so each delta is zero or positive.
        body.append(variableLength(quint32(event.tick - now)));
        body.append(event.bytes);
        now = event.tick;
    }
    body.append(variableLength(0));
    body.append(metaEvent(0x2F, {}));
    QByteArray chunk("MTrk");
    appendBe32(chunk, quint32(body.size()));
    chunk.append(body);
    return chunk;
}

}  // namespace

QByteArray variableLength(quint32 value) {
    // Seven bits per byte, most significant group first, with the high bit set on every byte but
    // the last: 200 gives 81 48, and 0 gives 00.
    QByteArray bytes(1, char(value & 0x7F));
    while ((value >>= 7) != 0) {
        bytes.prepend(char(0x80 | (value & 0x7F)));
    }
    return bytes;
}

QByteArray writeMidi(const MidiTune& tune, int format) {
    std::vector<QByteArray> tracks;
    const Event tempo{0, 1, tempoEvent(tune.microsecondsPerQuarter)};
    if (format == 0) {
        std::vector<Event> all{tempo};
        for (const MidiPart& part : tune.parts) {
            addPart(all, part);
        }
        tracks.push_back(track(all));
    } else {
        tracks.push_back(track({tempo}));
        for (const MidiPart& part : tune.parts) {
            std::vector<Event> events{{0, 1, metaEvent(0x03, part.name.toLatin1())}};
            addPart(events, part);
            tracks.push_back(track(events));
        }
    }
    QByteArray file("MThd");
    // The header length is always 6. The last field is ticks per quarter note.
    appendBe32(file, 6);
    appendBe16(file, quint16(format));
    appendBe16(file, quint16(tracks.size()));
    appendBe16(file, quint16(tune.ticksPerQuarter));
    for (const QByteArray& chunk : tracks) {
        file.append(chunk);
    }
    return file;
}

}  // namespace demo
