#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform {

// The kinds of media device the program plays through.
enum class DeviceKind { WaveAudio, Sequencer, AviVideo };

// The device kind named by `name` ("WaveAudio", "Sequencer", "AviVideo", in any
// letter case), or nothing for any other name.
std::optional<DeviceKind> deviceKindFromName(const QString& name);

// Whether `path` is a regular file whose first bytes are those of the kind's
// format: RIFF/WAVE for waveform audio, MThd (bare or in a RIFF RMID file) for
// a MIDI sequence, RIFF/AVI for video. Opens the file without blocking and
// reads twelve bytes; a missing file, a folder, a FIFO or a device matches
// nothing.
bool fileContentMatches(DeviceKind kind, const QString& path);

// One media file played as a device. A device is created by openMediaDevice()
// while it opens, off the interface thread; it then becomes ready (stopped at
// the start of its content, or playing when play() was asked meanwhile) or
// fails. It closes when destroyed: destroying it while it opens cancels the
// open (the worker tears down what it built), destroying a ready device stops
// its pipeline and joins its streaming threads (a few milliseconds). Used from
// the interface thread only; no call blocks for longer than a frame, except
// where a comment says otherwise, and nothing throws. Signals are emitted on
// the interface thread.
class MediaDevice : public QObject {
    Q_OBJECT

public:
    // What the device does, or will do as soon as it is ready.
    enum class Mode { Stopped, Playing, Paused };

    ~MediaDevice() override = default;

    virtual DeviceKind kind() const = 0;
    virtual Mode mode() const = 0;
    // Whether the open has finished and the device plays at once.
    virtual bool isReady() const = 0;

    // Plays from the current position; before the device is ready, it plays
    // from the start as soon as it is.
    virtual void play() = 0;
    // Holds the position; play() goes on from it. Before the device is ready,
    // it takes back a play() asked for meanwhile.
    virtual void pause() = 0;
    // Stops and holds the position, as at the end of the content.
    virtual void stop() = 0;
    // Back to the start of the content; a playing device goes on playing from
    // there. Waits up to two seconds for the first frame at the start, so the
    // position reads 0 at once. Before the device is ready it has nothing to do.
    virtual void rewind() = 0;

    // In milliseconds; the position is the length once the end has been
    // reached. The length is what the file's data can really play. Both read
    // 0 until the device is ready, so a caller that compares them then sees
    // an empty clip, and its rewind() changes nothing.
    virtual qint64 position() = 0;
    virtual qint64 length() = 0;

    // The widget a video is drawn in (null: none), at once and for every frame
    // after, also while the device opens. Audio devices ignore it.
    virtual void setDisplay(QWidget* widget) = 0;

    // Test hooks, for measurements and checks of what the back end does.
    // The soundfont a MIDI device's synthesiser was given; empty for other
    // devices and before the device is ready.
    virtual QString synthesiserSoundFont() const = 0;
    // Calls `onBuffer` on a streaming thread (never the interface thread) each
    // time a buffer of sound reaches the audio output; only once ready.
    virtual void watchAudioOutput(std::function<void()> onBuffer) = 0;

signals:
    // The open finished: the device is stopped at its start, or playing.
    void ready();
    // The file could not be opened after all (its content does not hold
    // together, or it did not become ready within five seconds); the device
    // stays unready and its owner closes it.
    void failed();
    // Playing reached the end of the content (or broke off); the device stays
    // open, stopped at its end.
    void finished();

protected:
    MediaDevice() = default;
};

// Starts opening `path` as a device of `kind` and returns at once: null when
// the file is refused outright (fileContentMatches() fails), else a device
// that emits ready() or failed() later on the interface thread. The file is
// read, checked and handed to the back end on a worker thread. Emits nothing
// before the caller has had a chance to connect.
//
// A sound (wave or MIDI) device that closes is kept on standby, rewound and
// ready at its start, for the file it was opened on. An open of that file
// while its identity (device, inode, size, modification time) is unchanged
// takes the standby device: it is ready when this returns (or within the few
// milliseconds its rewind still takes), and ready() follows as usual. A file
// that changed in any way is read again, as if never opened.
std::unique_ptr<MediaDevice> openMediaDevice(DeviceKind kind, const QString& path);

// Opens `path` as a device of `kind` in the background and keeps it on
// standby, so that the first openMediaDevice() of it costs nothing. Does
// nothing for a video, a file refused outright, or a file whose standby device
// is current. Preparations run one after another on a thread of their own.
void prepareMediaDevice(DeviceKind kind, const QString& path);

// Closes every standby device and cancels the preparations (an open waiting
// for one fails); also done when the application object goes.
void releaseStandbyMediaDevices();

// The General MIDI soundfont MIDI is synthesised with: the first one found in
// the standard places, or empty when there is none.
QString generalMidiSoundFont();

// Test hooks: the devices that hold back-end resources now (open, opening,
// being prepared, or being torn down after a cancelled open), not counting
// those on standby; and those on standby. For leak checks.
int mediaDevicesAlive();
int mediaDevicesOnStandby();

}  // namespace platform
