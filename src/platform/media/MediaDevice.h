#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QWidget;

namespace platform {

// The kinds of media device the program plays through.
enum class DeviceKind { WaveAudio, Sequencer, AviVideo };

// The device kind named by `name` ("WaveAudio", "Sequencer", "AviVideo", in any
// letter case), or nothing for any other name.
std::optional<DeviceKind> deviceKindFromName(const QString& name);

// Whether the file's first bytes are those of the kind's format: RIFF/WAVE for
// waveform audio, MThd for a MIDI sequence, RIFF/AVI for video. A missing or
// unreadable file matches nothing.
bool fileContentMatches(DeviceKind kind, const QString& path);

// One open media file, ready to play. It is created open, stopped at the start
// of its content, and closes when destroyed. Nothing here throws or blocks for
// long: playing goes on while the event loop runs.
class MediaDevice : public QObject {
    Q_OBJECT

public:
    enum class Mode { Stopped, Playing, Paused };

    ~MediaDevice() override = default;

    virtual DeviceKind kind() const = 0;
    virtual Mode mode() const = 0;

    // Plays from the current position.
    virtual void play() = 0;
    // Holds the position; play() or resume() goes on from it.
    virtual void pause() = 0;
    // Stops and holds the position, as at the end of the content.
    virtual void stop() = 0;
    // Back to the start of the content; a playing device goes on playing from there.
    virtual void rewind() = 0;

    // In milliseconds; the position is the length once the end has been reached.
    virtual qint64 position() = 0;
    virtual qint64 length() = 0;

    // The widget a video is drawn in (null: none). Audio devices ignore it.
    virtual void setDisplay(QWidget* widget) = 0;

signals:
    // Playing reached the end of the content (or broke off); the device stays
    // open, stopped at its end.
    void finished();

protected:
    MediaDevice() = default;
};

}  // namespace platform
