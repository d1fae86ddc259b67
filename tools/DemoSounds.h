#pragma once

#include "AviWriter.h"
#include "MidiWriter.h"
#include "WavWriter.h"

#include <QList>
#include <QString>

namespace demo {

// The demo folder's sounds, tunes and videos, each made here from scratch.

// Samples 1-6: a chord, a chime, a drum-like hit, a bell, an arpeggio and a
// rising scale, each short and each in its own encoding (see waveEncoding).
Sound demoWave(int sample);
WavEncoding waveEncoding(int sample);

// Tunes 1 (stored as format 0) and 2 (format 1, several instruments).
MidiTune demoTune(int tune);

// Videos 1 (a ball bouncing over a sky, with a sound on each bounce,
// uncompressed) and 2 (a turning star, run-length encoded, silent).
AviClip demoVideo(int video);

// A sine tone at `frequency` for `seconds`, at `amplitude`, with short fades
// so it starts and ends without a click.
Sound sineTone(double frequency, double seconds, int sampleRate = 22050, double amplitude = 0.5);

// The files the demo folder holds for the sample and video buttons.
struct MediaFile {
    QString fileName;
    QByteArray bytes;
};
QList<MediaFile> soundAndVideoFiles();

}  // namespace demo
