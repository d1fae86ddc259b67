#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace demo {

// One note of a part, in ticks from the start of the tune.
struct MidiNote {
    int start = 0;
    int length = 0;
    int key = 60;  // middle C
    int velocity = 96;
};

// One instrument's part: a channel, a General MIDI program and its notes.
struct MidiPart {
    QString name;
    int channel = 0;  // 0-15; 9 is percussion
    int program = 0;  // 0 is the acoustic grand piano
    std::vector<MidiNote> notes;
};

struct MidiTune {
    int ticksPerQuarter = 96;
    int microsecondsPerQuarter = 500000;  // 120 beats a minute
    std::vector<MidiPart> parts;
};

// A standard MIDI file. Format 0 merges every part into one track; format 1
// has a tempo track followed by one track per part.
QByteArray writeMidi(const MidiTune& tune, int format);

// A number as MIDI writes delta times: 7 bits a byte, most significant first,
// the high bit set on every byte but the last.
QByteArray variableLength(quint32 value);

}  // namespace demo
