#pragma once

#include "platform/media/MediaDevice.h"

#include <QImage>
#include <QMutex>
#include <QPointer>
#include <atomic>
#include <memory>

typedef struct _GstElement GstElement;

namespace platform {

class VideoSurface;

// A media device played by a GStreamer pipeline (playbin): audio goes to the
// default audio sink, MIDI is synthesised by fluidsynth with a General MIDI
// soundfont, and video frames come out of an appsink and are painted into the
// display widget. Bus messages and frames reach the event loop's thread as
// queued calls, so the device is used from that thread only.
class GstMediaDevice : public MediaDevice {
    Q_OBJECT

public:
    // How long a file may take to be ready to play before it counts as unopenable.
    static constexpr int kOpenTimeoutMs = 5000;

    // Opens `path` as a device of `kind` and returns once it is ready to play,
    // stopped at the start. Null when the file is missing, is not of the kind's
    // format, cannot be decoded, or is not ready within `timeoutMs`.
    static std::unique_ptr<GstMediaDevice> open(DeviceKind kind, const QString& path,
                                                int timeoutMs = kOpenTimeoutMs);

    ~GstMediaDevice() override;

    DeviceKind kind() const override { return m_kind; }
    Mode mode() const override { return m_mode; }
    void play() override;
    void pause() override;
    void stop() override;
    void rewind() override;
    qint64 position() override;
    qint64 length() override;
    void setDisplay(QWidget* widget) override;

    // The pipeline itself, for measurements that hook into it.
    GstElement* pipeline() const { return m_pipeline; }

    // The soundfont MIDI is synthesised with: the first General MIDI soundfont
    // found in the standard places, or empty when there is none.
    static QString soundFont();

private:
    GstMediaDevice(DeviceKind kind, GstElement* pipeline);

    bool preroll(int timeoutMs);
    void listenToBus();
    void showLatestFrame();
    void reachEnd();

    // The functions GStreamer calls back, with its own types; defined with the code.
    struct Callbacks;
    friend struct Callbacks;

    DeviceKind m_kind;
    GstElement* m_pipeline;
    Mode m_mode = Mode::Stopped;
    bool m_atEnd = false;
    qint64 m_lengthMs = -1;
    // ADPCM waves: the true playing time from the header, and how far
    // wavparse's own timing (worked out from a wrong byte rate) must be
    // stretched to match it.
    quint64 m_waveDurationNs = 0;
    double m_waveTimeScale = 1.0;

    QPointer<QWidget> m_display;
    QPointer<VideoSurface> m_surface;
    // The newest decoded frame, handed over from the streaming thread.
    QMutex m_frameMutex;
    QImage m_latestFrame;
    std::atomic<bool> m_framePosted{false};
};

}  // namespace platform
