#pragma once

#include "formats/Result.h"

#include <QByteArrayView>
#include <QtGlobal>

namespace formats::media {

// What the check of a Standard MIDI File found (the MIDI Manufacturers
// Association's "Standard MIDI Files 1.0"; a RIFF "RMID" file wraps one in
// its "data" chunk).
struct MidiFile {
    int format = 0;      // 0, 1 or 2
    int trackCount = 0;  // MTrk chunks, as many as the header announces
    int division = 0;    // the header's time division, never 0
    qint64 events = 0;   // events in all tracks, end-of-track included
    // Where the Standard MIDI File lies in the bytes (after a RIFF wrapper).
    qint64 offset = 0;
    qint64 size = 0;
};

// The largest MIDI file taken. Songs are a few kilobytes to a few hundred.
inline constexpr qint64 kMidiFileLimit = qint64{4} * 1024 * 1024;

// Checks that `bytes`, a whole MIDI file, holds together before a player
// parses it: the header chunk, as many track chunks as it announces, every
// chunk inside the file, and in every track a run of well-formed events
// (delta times of at most four bytes, channel messages with their data bytes,
// meta and system-exclusive events whose lengths stay inside the track, no
// running status without a status before it) closed by an end-of-track event.
// Fails with BadData otherwise, or Refused for a file over kMidiFileLimit.
// Reads each byte at most once and allocates nothing.
Result<MidiFile> checkMidiFile(QByteArrayView bytes);

}  // namespace formats::media
