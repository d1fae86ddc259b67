// GStreamer's headers come first: Qt's keyword macros clash with names in them.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include "platform/media/GstMediaDevice.h"

#include "platform/media/VideoSurface.h"
#include "platform/media/WaveHeader.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace platform {

namespace {

// playbin's flags (GstPlayFlags), which its headers do not export.
constexpr int kPlayVideo = 1 << 0;
constexpr int kPlayAudio = 1 << 1;
constexpr int kPlaySoftVolume = 1 << 4;

// How long a move back to the start may take to show its first frame.
constexpr GstClockTime kSeekWait = 2 * GST_SECOND;

bool gstreamerReady() {
    static const bool ready = [] {
        GError* error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (error != nullptr) {
            g_error_free(error);
        }
        return ok;
    }();
    return ready;
}

void onElementSetup(GstElement*, GstElement* element, gpointer) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory == nullptr ||
        g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fluiddec") != 0) {
        return;
    }
    const QString font = GstMediaDevice::soundFont();
    if (!font.isEmpty()) {
        g_object_set(element, "soundfont", QFile::encodeName(font).constData(), nullptr);
    }
}

}  // namespace

struct GstMediaDevice::Callbacks {
    static GstBusSyncReply busMessage(GstBus*, GstMessage* message, gpointer data) {
        auto* self = static_cast<GstMediaDevice*>(data);
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        // A stream error ends playing as the end of the content does; either
        // way the device stays open where it stopped.
        if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
            QMetaObject::invokeMethod(
                self, [self] { self->reachEnd(); }, Qt::QueuedConnection);
        }
        return GST_BUS_DROP;
    }

    static GstFlowReturn newSample(GstAppSink* sink, gpointer data) {
        takeFrame(static_cast<GstMediaDevice*>(data), gst_app_sink_pull_sample(sink));
        return GST_FLOW_OK;
    }

    static GstFlowReturn newPreroll(GstAppSink* sink, gpointer data) {
        takeFrame(static_cast<GstMediaDevice*>(data), gst_app_sink_pull_preroll(sink));
        return GST_FLOW_OK;
    }

    static void elementSetup(GstElement*, GstElement* element, gpointer data) {
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory != nullptr &&
            g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "wavparse") == 0) {
            g_signal_connect(element, "pad-added", G_CALLBACK(&Callbacks::wavePadAdded), data);
        }
    }

    static void wavePadAdded(GstElement*, GstPad* pad, gpointer data) {
        if (GST_PAD_DIRECTION(pad) == GST_PAD_SRC) {
            gst_pad_add_probe(
                pad,
                GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                &Callbacks::retimeWave, data, nullptr);
        }
    }

    // wavparse times ADPCM data by a byte rate it works out wrongly, so its
    // segments and timestamps run at the wrong pace; they are stretched here
    // so that its end falls at the length the header gives.
    static GstPadProbeReturn retimeWave(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* self = static_cast<GstMediaDevice*>(data);
        if ((info->type & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
            GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
            GST_BUFFER_PTS(buffer) = stretched(GST_BUFFER_PTS(buffer), self->m_waveTimeScale);
            GST_BUFFER_DTS(buffer) = stretched(GST_BUFFER_DTS(buffer), self->m_waveTimeScale);
            GST_BUFFER_DURATION(buffer) =
                stretched(GST_BUFFER_DURATION(buffer), self->m_waveTimeScale);
            GST_PAD_PROBE_INFO_DATA(info) = buffer;
            return GST_PAD_PROBE_OK;
        }
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT) {
            return GST_PAD_PROBE_OK;
        }
        const GstSegment* original = nullptr;
        gst_event_parse_segment(event, &original);
        if (original->format != GST_FORMAT_TIME) {
            return GST_PAD_PROBE_OK;
        }
        const GstClockTime end =
            GST_CLOCK_TIME_IS_VALID(original->duration) ? original->duration : original->stop;
        if (GST_CLOCK_TIME_IS_VALID(end) && end > 0) {
            self->m_waveTimeScale = double(self->m_waveDurationNs) / double(end);
        }
        GstSegment segment;
        gst_segment_copy_into(original, &segment);
        const double scale = self->m_waveTimeScale;
        for (guint64* field : {&segment.start, &segment.stop, &segment.time, &segment.position,
                               &segment.duration, &segment.base, &segment.offset}) {
            *field = stretched(*field, scale);
        }
        GstEvent* fixed = gst_event_new_segment(&segment);
        gst_event_set_seqnum(fixed, gst_event_get_seqnum(event));
        gst_event_unref(event);
        GST_PAD_PROBE_INFO_DATA(info) = fixed;
        return GST_PAD_PROBE_OK;
    }

    static GstClockTime stretched(GstClockTime time, double scale) {
        return GST_CLOCK_TIME_IS_VALID(time) ? GstClockTime(double(time) * scale) : time;
    }

    // Runs on a streaming thread: copies the frame out and asks the event loop
    // to show it, once for any number of frames that arrive before it does.
    static void takeFrame(GstMediaDevice* self, GstSample* sample) {
        if (sample == nullptr) {
            return;
        }
        GstVideoInfo info;
        GstVideoFrame frame;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
            // BGRx in memory is Qt's 0xffRRGGBB on a little-endian machine.
            const QImage image(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                               GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                               GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
            QImage copy = image.copy();
            // The padding byte is not always 0xff (paletted sources leave it 0);
            // Qt reads it as alpha when it composes the frame.
            for (int y = 0; y < copy.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
                for (int x = 0; x < copy.width(); ++x) {
                    line[x] |= 0xff000000u;
                }
            }
            {
                QMutexLocker lock(&self->m_frameMutex);
                self->m_latestFrame = std::move(copy);
            }
            gst_video_frame_unmap(&frame);
            if (!self->m_framePosted.exchange(true)) {
                QMetaObject::invokeMethod(
                    self, [self] { self->showLatestFrame(); }, Qt::QueuedConnection);
            }
        }
        gst_sample_unref(sample);
    }
};

std::unique_ptr<GstMediaDevice> GstMediaDevice::open(DeviceKind kind, const QString& path,
                                                     int timeoutMs) {
    if (!gstreamerReady() || !fileContentMatches(kind, path)) {
        return nullptr;
    }
    // A wave whose header is cut off or lacks its data is no sound at all.
    std::optional<WaveHeader> wave;
    if (kind == DeviceKind::WaveAudio && !(wave = readWaveHeader(path))) {
        return nullptr;
    }
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (playbin == nullptr) {
        return nullptr;
    }
    gst_object_ref_sink(playbin);
    // From here the device owns the pipeline and tears it down on any failure.
    std::unique_ptr<GstMediaDevice> device(new GstMediaDevice(kind, playbin));

    gchar* uri =
        gst_filename_to_uri(QFile::encodeName(QFileInfo(path).absoluteFilePath()), nullptr);
    if (uri == nullptr) {
        return nullptr;
    }
    g_object_set(playbin, "uri", uri, nullptr);
    g_free(uri);

    const bool video = kind == DeviceKind::AviVideo;
    g_object_set(playbin, "flags", kPlayAudio | kPlaySoftVolume | (video ? kPlayVideo : 0),
                 nullptr);
    if (GstElement* audioSink = gst_element_factory_make("autoaudiosink", nullptr)) {
        g_object_set(playbin, "audio-sink", audioSink, nullptr);
    }
    if (video) {
        GstElement* videoSink = gst_element_factory_make("appsink", nullptr);
        if (videoSink == nullptr) {
            return nullptr;
        }
        GstCaps* caps =
            gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
        gst_app_sink_set_caps(GST_APP_SINK(videoSink), caps);
        gst_caps_unref(caps);
        // Only the newest frame matters; older ones are dropped, not queued.
        gst_app_sink_set_max_buffers(GST_APP_SINK(videoSink), 2);
        gst_app_sink_set_drop(GST_APP_SINK(videoSink), TRUE);
        GstAppSinkCallbacks callbacks = {};
        callbacks.new_preroll = &Callbacks::newPreroll;
        callbacks.new_sample = &Callbacks::newSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(videoSink), &callbacks, device.get(), nullptr);
        g_object_set(playbin, "video-sink", videoSink, nullptr);
    }
    if (kind == DeviceKind::Sequencer) {
        g_signal_connect(playbin, "element-setup", G_CALLBACK(onElementSetup), nullptr);
    }
    if (wave && wave->isAdpcm() && wave->lengthMs() > 0) {
        device->m_lengthMs = wave->lengthMs();
        device->m_waveDurationNs =
            quint64(wave->sampleCount()) * GST_SECOND / quint64(wave->sampleRate);
        g_signal_connect(playbin, "element-setup", G_CALLBACK(&Callbacks::elementSetup),
                         device.get());
    }

    if (!device->preroll(timeoutMs)) {
        return nullptr;
    }
    device->listenToBus();
    device->length();
    return device;
}

GstMediaDevice::GstMediaDevice(DeviceKind kind, GstElement* pipeline)
    : m_kind(kind), m_pipeline(pipeline) {}

GstMediaDevice::~GstMediaDevice() {
    GstBus* bus = gst_element_get_bus(m_pipeline);
    // No more calls into this object from the streaming threads once the
    // handler is gone and the pipeline has stopped.
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    delete m_surface.data();
}

bool GstMediaDevice::preroll(int timeoutMs) {
    const GstStateChangeReturn change = gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    if (change == GST_STATE_CHANGE_FAILURE) {
        return false;
    }
    if (change != GST_STATE_CHANGE_ASYNC) {
        return true;
    }
    GstBus* bus = gst_element_get_bus(m_pipeline);
    GstMessage* message =
        gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutMs) * GST_MSECOND,
                                   GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    const bool ready = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE;
    if (message != nullptr) {
        gst_message_unref(message);
    }
    return ready;
}

void GstMediaDevice::listenToBus() {
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, &Callbacks::busMessage, this, nullptr);
    // What was posted while opening is history now.
    while (GstMessage* old = gst_bus_pop(bus)) {
        gst_message_unref(old);
    }
    gst_object_unref(bus);
}

void GstMediaDevice::play() {
    // At the end there is nothing left to play from the current position.
    if (m_atEnd || m_mode == Mode::Playing) {
        return;
    }
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    m_mode = Mode::Playing;
}

void GstMediaDevice::pause() {
    if (m_mode != Mode::Playing) {
        return;
    }
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    m_mode = Mode::Paused;
}

void GstMediaDevice::stop() {
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    m_mode = Mode::Stopped;
}

void GstMediaDevice::rewind() {
    m_atEnd = false;
    gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
    // Wait for the first frame at the start, so the position reads 0 at once.
    gst_element_get_state(m_pipeline, nullptr, nullptr, kSeekWait);
}

qint64 GstMediaDevice::position() {
    const qint64 total = length();
    if (m_atEnd) {
        return total;
    }
    gint64 nanoseconds = 0;
    if (!gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &nanoseconds) || nanoseconds < 0) {
        return 0;
    }
    const qint64 ms = nanoseconds / qint64(GST_MSECOND);
    return total > 0 ? std::min(ms, total) : ms;
}

qint64 GstMediaDevice::length() {
    if (m_lengthMs < 0) {
        gint64 nanoseconds = 0;
        if (gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &nanoseconds) &&
            nanoseconds >= 0) {
            m_lengthMs = nanoseconds / qint64(GST_MSECOND);
        }
    }
    return std::max<qint64>(m_lengthMs, 0);
}

void GstMediaDevice::setDisplay(QWidget* widget) {
    if (m_kind != DeviceKind::AviVideo || (widget == m_display && m_surface)) {
        return;
    }
    delete m_surface.data();
    m_display = widget;
    if (widget == nullptr) {
        return;
    }
    m_surface = new VideoSurface(widget);
    QMutexLocker lock(&m_frameMutex);
    m_surface->setFrame(m_latestFrame);
}

void GstMediaDevice::showLatestFrame() {
    QImage frame;
    {
        QMutexLocker lock(&m_frameMutex);
        frame = m_latestFrame;
        m_framePosted = false;
    }
    if (m_surface) {
        m_surface->setFrame(frame);
    }
}

void GstMediaDevice::reachEnd() {
    if (m_atEnd) {
        return;
    }
    m_atEnd = true;
    m_mode = Mode::Stopped;
    // Held at the end: a later move to the start must not set it playing.
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    emit finished();
}

QString GstMediaDevice::soundFont() {
    static const QString found = [] {
        const QStringList folders = {
            QStringLiteral("/usr/share/sounds/sf2"), QStringLiteral("/usr/share/soundfonts"),
            QStringLiteral("/usr/local/share/soundfonts"), QStringLiteral("/usr/share/sounds/sf3"),
            QDir::homePath() + QStringLiteral("/.local/share/soundfonts")};
        // The distribution's chosen default first, then the usual General MIDI fonts.
        const QStringList preferred = {
            QStringLiteral("default-GM.sf2"), QStringLiteral("FluidR3_GM.sf2"),
            QStringLiteral("TimGM6mb.sf2"), QStringLiteral("default-GM.sf3")};
        for (const QString& folder : folders) {
            for (const QString& name : preferred) {
                const QFileInfo file(folder + QLatin1Char('/') + name);
                if (file.isReadable()) {
                    return file.canonicalFilePath();
                }
            }
        }
        for (const QString& folder : folders) {
            const QFileInfoList any =
                QDir(folder).entryInfoList({QStringLiteral("*.sf2"), QStringLiteral("*.sf3")},
                                           QDir::Files | QDir::Readable, QDir::Name);
            if (!any.isEmpty()) {
                return any.first().canonicalFilePath();
            }
        }
        return QString();
    }();
    return found;
}

}  // namespace platform
