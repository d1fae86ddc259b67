// The media devices on GStreamer: one playbin a device. Sound comes out of the
// default audio sink; MIDI is synthesised by fluidsynth with a General MIDI
// soundfont; video frames come out of an appsink and are painted into the
// display widget. Nothing outside this file knows the back end: callers go
// through MediaDevice and openMediaDevice().
//
// Files are checked by our own readers before GStreamer sees them, and
// GStreamer reads exactly the checked bytes: a wave's data chunk and a MIDI
// file are fed through an appsrc (so wavparse and midiparse never parse
// untrusted headers), and a video is read through the descriptor that was
// checked to be a regular file.

// GStreamer's headers come first: Qt's keyword macros clash with names in them.
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include "formats/media/AviFile.h"
#include "formats/media/MidiFile.h"
#include "formats/media/WaveFile.h"
#include "platform/Failure.h"
#include "platform/disk/RegularFile.h"
#include "platform/media/MediaDevice.h"
#include "platform/media/VideoSurface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>

namespace platform {

namespace {

using formats::media::WaveFile;

// playbin's flags (GstPlayFlags), which its headers do not export.
constexpr int kPlayVideo = 1 << 0;
constexpr int kPlayAudio = 1 << 1;
constexpr int kPlaySoftVolume = 1 << 4;

// How long a file may take to be ready to play before it counts as unopenable.
constexpr GstClockTime kOpenTimeout = 5 * GST_SECOND;
// How often the open looks whether it was cancelled while it waits.
constexpr GstClockTime kCancelPoll = 20 * GST_MSECOND;
// How long a move back to the start may take to show its first frame.
constexpr GstClockTime kSeekWait = 2 * GST_SECOND;
// The bytes of a wave's data handed to GStreamer at a time (whole blocks, at
// least one): a few tens of milliseconds of sound, as GStreamer's own WAV
// parser hands them out, so that the sink is fed in small steps.
constexpr qint64 kFeedBytes = 4096;
// The sound devices kept on standby at most: one for each sample button of the
// main screen, and a few more.
constexpr size_t kStandbyLimit = 12;
// The sound server's buffer for a device, and the part of it filled at a time
// (microseconds): short, so that the first sound comes out soon after "Play".
constexpr gint64 kSinkBufferUs = 40000;
constexpr gint64 kSinkLatencyUs = 10000;
// A sound's sink does not wait for the clock (see build()), so the end of the
// stream comes when the last sound is handed to the sound server, not when it
// has been heard: the device goes on playing out for this long.
constexpr int kPlayOutMs = 250;

std::atomic<int> g_devicesAlive{0};

bool gstreamerReady() {
    static const bool ready = [] {
        GError* error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (error != nullptr) {
            g_error_free(error);
        }
        if (ok) {
            // The libav Motion-JPEG decoder handles every chroma sampling;
            // jpegdec garbles 1x2 (4:4:0) frames. Rank it above jpegdec.
            GstRegistry* registry = gst_registry_get();
            if (GstPluginFeature* libav = gst_registry_lookup_feature(registry, "avdec_mjpeg")) {
                guint rank = GST_RANK_PRIMARY;
                if (GstPluginFeature* jpeg = gst_registry_lookup_feature(registry, "jpegdec")) {
                    rank = std::max(rank, gst_plugin_feature_get_rank(jpeg));
                    gst_object_unref(jpeg);
                }
                gst_plugin_feature_set_rank(libav, rank + 1);
                gst_object_unref(libav);
            }
        }
        return ok;
    }();
    return ready;
}

const char* factoryName(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory == nullptr ? "" : gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
}

// The caps that describe a wave's data chunk, or null for a coding that is
// handed to GStreamer's own WAV parser instead.
GstCaps* waveCaps(const WaveFile& wave) {
    if (wave.channels < 1 || wave.channels > 2 || wave.sampleRate <= 0 || wave.blockAlign <= 0) {
        return nullptr;
    }
    const int bytesPerSample = wave.blockAlign / wave.channels;
    const char* rawFormat = nullptr;
    if (wave.formatTag == WaveFile::kPcm && wave.blockAlign == wave.channels * bytesPerSample) {
        static const char* const byWidth[] = {nullptr, "U8", "S16LE", "S24LE", "S32LE"};
        rawFormat = bytesPerSample >= 1 && bytesPerSample <= 4 ? byWidth[bytesPerSample] : nullptr;
    } else if (wave.formatTag == WaveFile::kIeeeFloat) {
        rawFormat = bytesPerSample == 4 ? "F32LE" : bytesPerSample == 8 ? "F64LE" : nullptr;
    }
    if (rawFormat != nullptr) {
        return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, rawFormat, "layout",
                                   G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT,
                                   wave.sampleRate, "channels", G_TYPE_INT, wave.channels, nullptr);
    }
    if (wave.formatTag == WaveFile::kALaw || wave.formatTag == WaveFile::kMuLaw) {
        return gst_caps_new_simple(
            wave.formatTag == WaveFile::kALaw ? "audio/x-alaw" : "audio/x-mulaw", "rate",
            G_TYPE_INT, wave.sampleRate, "channels", G_TYPE_INT, wave.channels, nullptr);
    }
    if (wave.isAdpcm() && wave.samplesPerBlock() > 0) {
        GstCaps* caps =
            gst_caps_new_simple("audio/x-adpcm", "layout", G_TYPE_STRING,
                                wave.formatTag == WaveFile::kImaAdpcm ? "dvi" : "microsoft",
                                "block_align", G_TYPE_INT, wave.blockAlign, "rate", G_TYPE_INT,
                                wave.sampleRate, "channels", G_TYPE_INT, wave.channels, nullptr);
        if (!wave.formatExtension.isEmpty()) {
            GstBuffer* extension = gst_buffer_new_memdup(wave.formatExtension.constData(),
                                                         gsize(wave.formatExtension.size()));
            gst_caps_set_simple(caps, "codec_data", GST_TYPE_BUFFER, extension, nullptr);
            gst_buffer_unref(extension);
        }
        return caps;
    }
    return nullptr;
}

// What an open in progress shares between the device and the worker.
struct OpenJob {
    std::atomic<bool> cancelled{false};
};

// One device's GStreamer side: the pipeline, the file it reads and what feeds
// it. Built and prerolled on a worker thread, then handed to the device on
// the interface thread; it is torn down on whichever thread holds it last.
struct Backend {
    explicit Backend(DeviceKind deviceKind) : kind(deviceKind) { ++g_devicesAlive; }
    ~Backend() {
        if (pipeline != nullptr) {
            // Joins the streaming threads: no callback runs after this.
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
        if (feedCaps != nullptr) {
            gst_caps_unref(feedCaps);
        }
        --g_devicesAlive;
    }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    DeviceKind kind;
    QString path;  // absolute, as opened
    std::unique_ptr<disk::RegularFile> file;
    // A test hook watches the audio output: such a back end is never reused.
    bool watched = false;
    GstElement* pipeline = nullptr;
    GstElement* videoSink = nullptr;  // owned by the pipeline
    // What the file's data can play, worked out while opening; -1 when unknown.
    qint64 lengthMs = -1;

    // A wave's data chunk fed as timed buffers (`waveCaps` describes it), or
    // bytes fed as a file is read (a MIDI file from memory, a wave of another
    // coding from the file).
    std::optional<WaveFile> wave;
    GstCaps* feedCaps = nullptr;  // owned; null: bytes for a parser
    QByteArray memoryBytes;
    QMutex feedMutex;
    qint64 feedOffset = 0;   // the next byte to hand over, from the start of what is fed
    qint64 feedSamples = 0;  // the samples handed over before it (timed buffers)

    qint64 fileSize() const { return file->identity().size; }
    // Bytes of the file; none on a read error, which ends what is fed. Never
    // throws: it runs inside GStreamer's callbacks.
    QByteArray readFile(qint64 offset, qint64 count) const {
        try {
            return file->readAt(offset, count);
        } catch (const Failure&) {
            return {};
        }
    }
    qint64 feedSize() const {
        if (feedCaps != nullptr) {
            return wave->dataSize;
        }
        return memoryBytes.isEmpty() ? fileSize() : memoryBytes.size();
    }
    QByteArray feedBytes(qint64 offset, qint64 count) const {
        if (!memoryBytes.isEmpty()) {
            return memoryBytes.mid(offset, count);
        }
        return readFile((feedCaps != nullptr ? wave->dataOffset : 0) + offset, count);
    }
    // The samples a run of whole blocks (and a last cut-short one) holds.
    qint64 samplesIn(qint64 bytes) const {
        WaveFile part = *wave;
        part.dataSize = bytes;
        part.factSamples = -1;
        return std::max<qint64>(part.sampleCount(), 0);
    }
};

// The functions GStreamer calls back, with its own types. Each says which
// thread it runs on.
struct Callbacks {
    // playbin's source-setup, on the thread that opens the device (a worker):
    // the appsrc is told what it carries and how it is fed.
    static void sourceSetup(GstElement*, GstElement* source, gpointer data) {
        auto* backend = static_cast<Backend*>(data);
        if (!GST_IS_APP_SRC(source)) {
            return;
        }
        GstAppSrc* appsrc = GST_APP_SRC(source);
        GstAppSrcCallbacks callbacks = {};
        callbacks.need_data = &Callbacks::needData;
        callbacks.seek_data = &Callbacks::seekData;
        gst_app_src_set_callbacks(appsrc, &callbacks, backend, nullptr);
        if (backend->feedCaps != nullptr) {
            gst_app_src_set_caps(appsrc, backend->feedCaps);
            gst_app_src_set_stream_type(appsrc, GST_APP_STREAM_TYPE_SEEKABLE);
            g_object_set(appsrc, "format", GST_FORMAT_TIME, nullptr);
            if (backend->lengthMs >= 0) {
                gst_app_src_set_duration(appsrc, GstClockTime(backend->lengthMs) * GST_MSECOND);
            }
        } else {
            if (backend->kind == DeviceKind::Sequencer) {
                GstCaps* caps = gst_caps_new_empty_simple("audio/midi");
                gst_app_src_set_caps(appsrc, caps);
                gst_caps_unref(caps);
            }
            gst_app_src_set_stream_type(appsrc, GST_APP_STREAM_TYPE_RANDOM_ACCESS);
            gst_app_src_set_size(appsrc, backend->feedSize());
            g_object_set(appsrc, "format", GST_FORMAT_BYTES, nullptr);
        }
    }

    // appsrc's need-data, on its streaming thread: the next bytes, or the end.
    static void needData(GstAppSrc* appsrc, guint wanted, gpointer data) {
        auto* backend = static_cast<Backend*>(data);
        GstBuffer* buffer = nullptr;
        {
            QMutexLocker lock(&backend->feedMutex);
            const qint64 left = backend->feedSize() - backend->feedOffset;
            qint64 count = std::min<qint64>(left, wanted > 0 ? wanted : kFeedBytes);
            if (backend->feedCaps != nullptr) {
                // Whole blocks, so that every buffer decodes on its own; a
                // last block cut short goes as it is.
                const qint64 block = backend->wave->blockAlign;
                count = std::max(block, kFeedBytes / block * block);
                count = std::min(count, left);
                if (backend->wave->isUncompressed()) {
                    count = count / block * block;
                }
            }
            const QByteArray bytes =
                count > 0 ? backend->feedBytes(backend->feedOffset, count) : QByteArray();
            if (!bytes.isEmpty()) {
                buffer = gst_buffer_new_memdup(bytes.constData(), gsize(bytes.size()));
                if (backend->feedCaps != nullptr) {
                    const qint64 samples = backend->samplesIn(bytes.size());
                    const int rate = backend->wave->sampleRate;
                    GST_BUFFER_PTS(buffer) =
                        gst_util_uint64_scale(guint64(backend->feedSamples), GST_SECOND, rate);
                    GST_BUFFER_DURATION(buffer) =
                        gst_util_uint64_scale(guint64(samples), GST_SECOND, rate);
                    backend->feedSamples += samples;
                } else {
                    GST_BUFFER_OFFSET(buffer) = guint64(backend->feedOffset);
                }
                backend->feedOffset += bytes.size();
            }
        }
        if (buffer == nullptr) {
            gst_app_src_end_of_stream(appsrc);
        } else {
            gst_app_src_push_buffer(appsrc, buffer);
        }
    }

    // appsrc's seek-data, on its streaming thread: a time (timed buffers) or
    // a byte offset to go on from.
    static gboolean seekData(GstAppSrc*, guint64 offset, gpointer data) {
        auto* backend = static_cast<Backend*>(data);
        QMutexLocker lock(&backend->feedMutex);
        if (backend->feedCaps == nullptr) {
            backend->feedOffset = qint64(std::min<guint64>(offset, guint64(backend->feedSize())));
            return TRUE;
        }
        const WaveFile& wave = *backend->wave;
        const qint64 perBlock = wave.isUncompressed() ? 1 : wave.samplesPerBlock();
        const qint64 sample =
            qint64(gst_util_uint64_scale(offset, guint64(wave.sampleRate), GST_SECOND));
        const qint64 block = std::min(sample / perBlock, wave.dataSize / wave.blockAlign);
        backend->feedOffset = block * wave.blockAlign;
        backend->feedSamples = block * perBlock;
        return TRUE;
    }

    // playbin's element-setup, on the thread that adds the element (the
    // worker while opening, a streaming thread later).
    static void elementSetup(GstElement*, GstElement* element, gpointer) {
        const char* name = factoryName(element);
        if (g_strcmp0(name, "fluiddec") == 0) {
            const QString font = generalMidiSoundFont();
            if (!font.isEmpty()) {
                g_object_set(element, "soundfont", QFile::encodeName(font).constData(), nullptr);
            }
        } else if (g_strcmp0(name, "avidemux") == 0) {
            g_signal_connect(element, "pad-added", G_CALLBACK(&Callbacks::demuxPadAdded), nullptr);
        }
    }

    // avidemux's pad-added, on its streaming thread.
    static void demuxPadAdded(GstElement*, GstPad* pad, gpointer) {
        if (GST_PAD_DIRECTION(pad) == GST_PAD_SRC) {
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &Callbacks::fixAspect,
                              nullptr, nullptr);
        }
    }

    // A frame stored top-down (a negative height in its format) comes out of
    // avidemux the right way up but with a negative pixel aspect ratio, which
    // no converter accepts: the ratio is made positive. On a streaming thread.
    static GstPadProbeReturn fixAspect(GstPad*, GstPadProbeInfo* info, gpointer) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) {
            return GST_PAD_PROBE_OK;
        }
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        int numerator = 1;
        int denominator = 1;
        if (gst_caps_get_size(caps) == 0 ||
            !gst_structure_get_fraction(gst_caps_get_structure(caps, 0), "pixel-aspect-ratio",
                                        &numerator, &denominator) ||
            (numerator > 0 && denominator > 0)) {
            return GST_PAD_PROBE_OK;
        }
        GstCaps* fixed = gst_caps_copy(caps);
        gst_caps_set_simple(fixed, "pixel-aspect-ratio", GST_TYPE_FRACTION,
                            std::max(std::abs(numerator), 1), std::max(std::abs(denominator), 1),
                            nullptr);
        GstEvent* replacement = gst_event_new_caps(fixed);
        gst_caps_unref(fixed);
        gst_event_unref(event);
        GST_PAD_PROBE_INFO_DATA(info) = replacement;
        return GST_PAD_PROBE_OK;
    }
};

// Reads and checks the file, and builds its pipeline. On the worker thread.
formats::Result<void> build(Backend& backend, const QString& path) {
    using formats::Error;
    using formats::FailureKind;
    backend.path = path;
    try {
        backend.file = std::make_unique<disk::RegularFile>(path);
    } catch (const Failure& failure) {
        return Error{failure.kind(), QString::fromStdString(failure.what())};
    }
    const qint64 size = backend.fileSize();
    QString uri = QStringLiteral("appsrc://");
    switch (backend.kind) {
        case DeviceKind::WaveAudio: {
            TRY(WaveFile wave, formats::media::readWaveHeader(
                                   backend.readFile(0, formats::media::kWaveHeaderLimit), size));
            backend.lengthMs = wave.lengthMs();
            backend.feedCaps = waveCaps(wave);
            backend.wave = wave;
            break;
        }
        case DeviceKind::Sequencer: {
            if (size > formats::media::kMidiFileLimit) {
                return Error{FailureKind::Refused, QStringLiteral("a MIDI file too large")};
            }
            const QByteArray bytes = backend.readFile(0, size);
            TRY(const formats::media::MidiFile midi, formats::media::checkMidiFile(bytes));
            backend.memoryBytes = bytes.mid(midi.offset, midi.size);
            break;
        }
        case DeviceKind::AviVideo: {
            const formats::media::ReadAt read = [&backend](qint64 offset, qint64 count) {
                return backend.readFile(offset, count);
            };
            TRY(const formats::media::AviFile avi, formats::media::readAviStructure(read, size));
            backend.lengthMs = avi.lengthMs();
            // GStreamer opens the very file that was checked, through its descriptor.
            uri = QStringLiteral("file:///proc/self/fd/%1").arg(backend.file->descriptor());
            break;
        }
    }

    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (playbin == nullptr) {
        return Error{FailureKind::Unreadable, QStringLiteral("no playbin")};
    }
    backend.pipeline = GST_ELEMENT(gst_object_ref_sink(playbin));
    g_object_set(playbin, "uri", uri.toUtf8().constData(), nullptr);
    const bool video = backend.kind == DeviceKind::AviVideo;
    g_object_set(playbin, "flags", kPlayAudio | kPlaySoftVolume | (video ? kPlayVideo : 0),
                 nullptr);
    // The sound server's sink when there is one, with short buffers (the
    // automatic choice probes every candidate at each open); else whatever
    // the system offers. Sound alone is handed over as fast as the server
    // takes it: a sink that follows the clock places the first sound of a
    // device kept prerolled for a while as far after the start as it waited.
    if (GstElement* pulse = gst_element_factory_make("pulsesink", nullptr)) {
        g_object_set(pulse, "buffer-time", kSinkBufferUs, "latency-time", kSinkLatencyUs, nullptr);
        if (backend.kind != DeviceKind::AviVideo) {
            g_object_set(pulse, "sync", FALSE, nullptr);
        }
        g_object_set(playbin, "audio-sink", pulse, nullptr);
    } else if (GstElement* audioSink = gst_element_factory_make("autoaudiosink", nullptr)) {
        g_object_set(playbin, "audio-sink", audioSink, nullptr);
    }
    if (video) {
        GstElement* videoSink = gst_element_factory_make("appsink", nullptr);
        if (videoSink == nullptr) {
            return Error{FailureKind::Unreadable, QStringLiteral("no appsink")};
        }
        GstCaps* caps =
            gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
        gst_app_sink_set_caps(GST_APP_SINK(videoSink), caps);
        gst_caps_unref(caps);
        // Only the newest frame matters; older ones are dropped, not queued.
        gst_app_sink_set_max_buffers(GST_APP_SINK(videoSink), 2);
        gst_app_sink_set_drop(GST_APP_SINK(videoSink), TRUE);
        g_object_set(playbin, "video-sink", videoSink, nullptr);
        backend.videoSink = videoSink;
    }
    g_signal_connect(playbin, "source-setup", G_CALLBACK(&Callbacks::sourceSetup), &backend);
    g_signal_connect(playbin, "element-setup", G_CALLBACK(&Callbacks::elementSetup), nullptr);
    return {};
}

// Brings the pipeline to its first frame, giving up when the job is cancelled
// or the file is not ready in time. On the worker thread.
bool preroll(Backend& backend, const OpenJob& job) {
    const GstStateChangeReturn change = gst_element_set_state(backend.pipeline, GST_STATE_PAUSED);
    if (change == GST_STATE_CHANGE_FAILURE) {
        return false;
    }
    GstBus* bus = gst_element_get_bus(backend.pipeline);
    bool ready = change != GST_STATE_CHANGE_ASYNC;
    for (GstClockTime waited = 0; !ready && waited < kOpenTimeout && !job.cancelled;
         waited += kCancelPoll) {
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, kCancelPoll, GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
        if (message == nullptr) {
            continue;
        }
        const bool done = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE;
        gst_message_unref(message);
        if (!done) {
            break;
        }
        ready = true;
    }
    gst_object_unref(bus);
    if (!ready || job.cancelled) {
        return false;
    }
    gint64 nanoseconds = 0;
    if (gst_element_query_duration(backend.pipeline, GST_FORMAT_TIME, &nanoseconds) &&
        nanoseconds >= 0) {
        const qint64 reported = nanoseconds / qint64(GST_MSECOND);
        if (backend.lengthMs < 0) {
            backend.lengthMs = reported;
        } else if (backend.kind == DeviceKind::AviVideo) {
            // A damaged header may claim hours; the frames present bound it.
            backend.lengthMs = std::min(backend.lengthMs, reported);
        }
    }
    return true;
}

// Whether the pipeline stands prerolled (paused, its first data at the sink).
bool isPrerolled(const Backend& backend) {
    GstState state = GST_STATE_NULL;
    return gst_element_get_state(backend.pipeline, &state, nullptr, 0) ==
               GST_STATE_CHANGE_SUCCESS &&
           state == GST_STATE_PAUSED;
}

// Waits until a standby pipeline's rewind has brought it to its first data
// again; false when it fails, takes too long, or the job is cancelled. On a
// worker thread.
bool waitPrerolled(const Backend& backend, const OpenJob& job) {
    for (GstClockTime waited = 0; waited < kOpenTimeout && !job.cancelled; waited += kCancelPoll) {
        GstState state = GST_STATE_NULL;
        const GstStateChangeReturn change =
            gst_element_get_state(backend.pipeline, &state, nullptr, kCancelPoll);
        if (change == GST_STATE_CHANGE_SUCCESS) {
            return state == GST_STATE_PAUSED;
        }
        if (change != GST_STATE_CHANGE_ASYNC) {
            return false;
        }
    }
    return false;
}

// Tears a back end down on a worker (stopping a pipeline joins its threads),
// or here when the application is gone.
void discard(std::shared_ptr<Backend> backend) {
    if (!backend) {
        return;
    }
    if (QCoreApplication::instance() == nullptr) {
        backend.reset();
        return;
    }
    QThreadPool::globalInstance()->start(
        [backend = std::move(backend)]() mutable { backend.reset(); });
}

// What a sound file is now, or nothing when it cannot be opened.
std::optional<disk::FileIdentity> currentIdentity(const QString& path) {
    try {
        return disk::RegularFile(path).identity();
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// Sound devices that closed, kept prerolled at their start for the file they
// were opened on, one per file, the most recently kept last; and the
// preparations under way. Only on the interface thread.
class Standby {
public:
    // The kept device of the file when its identity is still `identity`; a
    // kept device of a file that changed is closed.
    std::shared_ptr<Backend> take(DeviceKind kind, const QString& path,
                                  const disk::FileIdentity& identity) {
        const auto it = find(kind, path);
        if (it == m_kept.end()) {
            return nullptr;
        }
        std::shared_ptr<Backend> backend = std::move(*it);
        m_kept.erase(it);
        if (backend->file->identity() == identity) {
            return backend;
        }
        discard(std::move(backend));
        return nullptr;
    }

    bool holds(DeviceKind kind, const QString& path, const disk::FileIdentity& identity) const {
        const auto it = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& backend) {
            return backend->kind == kind && backend->path == path;
        });
        return it != m_kept.end() && (*it)->file->identity() == identity;
    }

    // Keeps a device that is prerolled or on its way back to its start, in
    // place of an older one of the same file. Once the application is gone
    // nothing is kept.
    void keep(std::shared_ptr<Backend> backend) {
        if (QCoreApplication::instance() == nullptr) {
            return;
        }
        static const bool releasedAtExit = [] {
            qAddPostRoutine(&releaseStandbyMediaDevices);
            return true;
        }();
        static_cast<void>(releasedAtExit);
        if (const auto it = find(backend->kind, backend->path); it != m_kept.end()) {
            discard(std::move(*it));
            m_kept.erase(it);
        }
        m_kept.push_back(std::move(backend));
        if (m_kept.size() > kStandbyLimit) {
            discard(std::move(m_kept.front()));
            m_kept.erase(m_kept.begin());
        }
    }

    // What an open that waits for a preparation does with its outcome (the
    // prepared device, or null when the file did not open).
    using HandOver = std::function<void(std::shared_ptr<Backend>)>;

    void preparing(DeviceKind kind, const QString& path, const disk::FileIdentity& identity,
                   std::shared_ptr<OpenJob> job) {
        m_preparing.push_back({kind, path, identity, std::move(job), {}});
    }
    // The preparation is over: it goes to the open waiting for it, if any,
    // else on standby.
    void prepared(const std::shared_ptr<OpenJob>& job, std::shared_ptr<Backend> backend) {
        const auto it = std::find_if(m_preparing.begin(), m_preparing.end(),
                                     [&job](const Preparation& each) { return each.job == job; });
        if (it == m_preparing.end()) {
            return;
        }
        const HandOver handOver = std::move(it->handOver);
        m_preparing.erase(it);
        if (handOver) {
            handOver(std::move(backend));
        } else if (backend) {
            keep(std::move(backend));
        }
    }
    bool isPreparing(DeviceKind kind, const QString& path) const {
        return std::any_of(m_preparing.begin(), m_preparing.end(), [&](const Preparation& each) {
            return each.kind == kind && each.path == path;
        });
    }
    // Lets an open of the file wait for its preparation instead of opening it
    // a second time; false when none is under way for the file as it is now,
    // or another open already waits.
    bool awaitPreparation(DeviceKind kind, const QString& path, const disk::FileIdentity& identity,
                          HandOver handOver) {
        const auto it = std::find_if(m_preparing.begin(), m_preparing.end(), [&](const auto& each) {
            return each.kind == kind && each.path == path && each.identity == identity &&
                   !each.handOver;
        });
        if (it == m_preparing.end()) {
            return false;
        }
        it->handOver = std::move(handOver);
        return true;
    }

    // Closes every kept device here and now, and cancels the preparations.
    void releaseAll() {
        std::vector<Preparation> preparations = std::move(m_preparing);
        m_preparing.clear();
        for (Preparation& each : preparations) {
            each.job->cancelled = true;
            // An open waiting for it fails, as one whose file did not open.
            if (each.handOver) {
                each.handOver(nullptr);
            }
        }
        m_kept.clear();
    }

    int size() const { return int(m_kept.size()); }

private:
    std::vector<std::shared_ptr<Backend>>::iterator find(DeviceKind kind, const QString& path) {
        return std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& backend) {
            return backend->kind == kind && backend->path == path;
        });
    }

    struct Preparation {
        DeviceKind kind;
        QString path;
        disk::FileIdentity identity;
        std::shared_ptr<OpenJob> job;
        HandOver handOver;
    };

    std::vector<std::shared_ptr<Backend>> m_kept;
    std::vector<Preparation> m_preparing;
};

Standby& standby() {
    static Standby instance;
    return instance;
}

// Preparations run one at a time, beside the opens, on a thread of their own.
QThreadPool& preparationPool() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        return created;
    }();
    return *pool;
}

// Silences a sound at once, moves it back to its start and keeps it on
// standby. The flushing seek empties the sound server's buffer, so nothing of
// the last play comes out later. On the interface thread.
void putOnStandby(std::shared_ptr<Backend> backend) {
    if (gst_element_set_state(backend->pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
        gst_element_seek_simple(backend->pipeline, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0)) {
        standby().keep(std::move(backend));
    }
}

// A media device played by one GStreamer pipeline. Its state lives on the
// interface thread; what the streaming threads hand over goes through
// m_frameMutex and queued calls.
class GstMediaDevice final : public MediaDevice {
public:
    GstMediaDevice(DeviceKind kind, std::shared_ptr<OpenJob> job)
        : m_kind(kind), m_job(std::move(job)) {
        m_playOut.setSingleShot(true);
        m_playOut.setInterval(kPlayOutMs);
        connect(&m_playOut, &QTimer::timeout, this, [this] { holdAtEnd(); });
    }
    ~GstMediaDevice() override;

    DeviceKind kind() const override { return m_kind; }
    Mode mode() const override { return m_mode; }
    bool isReady() const override { return m_backend != nullptr; }
    void play() override;
    void pause() override;
    void stop() override;
    void rewind() override;
    qint64 position() override;
    qint64 length() override;
    void setDisplay(QWidget* widget) override;
    QString synthesiserSoundFont() const override;
    void watchAudioOutput(std::function<void()> onBuffer) override;

    // The worker's outcome, on the interface thread: the prerolled back end,
    // or null when the open failed.
    void finishOpen(std::shared_ptr<Backend> backend);
    // Takes a prerolled back end at once; ready() follows from the event loop.
    void adoptNow(std::shared_ptr<Backend> backend);

private:
    GstElement* pipeline() const { return m_backend->pipeline; }
    void adopt(std::shared_ptr<Backend> backend);
    void showLatestFrame();
    void reachEnd();
    void holdAtEnd();

    // The functions GStreamer calls back into the device; each runs on a
    // streaming thread and hands over through queued calls.
    static GstBusSyncReply busMessage(GstBus*, GstMessage* message, gpointer data);
    static GstFlowReturn newSample(GstAppSink* sink, gpointer data);
    static GstFlowReturn newPreroll(GstAppSink* sink, gpointer data);
    static void takeFrame(GstMediaDevice* self, GstSample* sample);

    DeviceKind m_kind;
    std::shared_ptr<OpenJob> m_job;
    std::shared_ptr<Backend> m_backend;
    Mode m_mode = Mode::Stopped;
    bool m_atEnd = false;
    qint64 m_lengthMs = 0;

    QPointer<QWidget> m_display;
    QPointer<VideoSurface> m_surface;
    // The newest decoded frame, handed over from the streaming thread.
    QMutex m_frameMutex;
    QImage m_latestFrame;
    std::atomic<bool> m_framePosted{false};
    // Runs from the end of a sound's stream until it has been played out.
    QTimer m_playOut;
};

GstMediaDevice::~GstMediaDevice() {
    // An open still running gives up and tears its pipeline down itself.
    m_job->cancelled = true;
    if (m_backend) {
        // No more calls into this object from the streaming threads once the
        // handlers are gone and the pipeline has stopped.
        GstBus* bus = gst_element_get_bus(pipeline());
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        if (m_backend->videoSink != nullptr) {
            GstAppSinkCallbacks none = {};
            gst_app_sink_set_callbacks(GST_APP_SINK(m_backend->videoSink), &none, nullptr, nullptr);
        }
        // A sound waits on standby for the next open of its file; one that
        // reached its end is played out first.
        if (m_kind != DeviceKind::AviVideo && !m_backend->watched) {
            if (m_playOut.isActive() && QCoreApplication::instance() != nullptr) {
                QTimer::singleShot(m_playOut.remainingTime(), QCoreApplication::instance(),
                                   [backend = std::move(m_backend)]() mutable {
                                       putOnStandby(std::move(backend));
                                   });
            } else {
                putOnStandby(std::move(m_backend));
            }
        }
        m_backend.reset();
    }
    delete m_surface.data();
}

void GstMediaDevice::finishOpen(std::shared_ptr<Backend> backend) {
    if (!backend) {
        emit failed();
        return;
    }
    adopt(std::move(backend));
    emit ready();
}

void GstMediaDevice::adoptNow(std::shared_ptr<Backend> backend) {
    adopt(std::move(backend));
    QMetaObject::invokeMethod(
        this, [this] { emit ready(); }, Qt::QueuedConnection);
}

void GstMediaDevice::adopt(std::shared_ptr<Backend> backend) {
    m_backend = std::move(backend);
    m_lengthMs = std::max<qint64>(m_backend->lengthMs, 0);
    GstBus* bus = gst_element_get_bus(pipeline());
    // What was posted while opening is history now.
    while (GstMessage* old = gst_bus_pop(bus)) {
        gst_message_unref(old);
    }
    gst_bus_set_sync_handler(bus, &GstMediaDevice::busMessage, this, nullptr);
    gst_object_unref(bus);
    if (m_backend->videoSink != nullptr) {
        GstAppSink* sink = GST_APP_SINK(m_backend->videoSink);
        // The first frame came while opening; it is shown at once.
        takeFrame(this, gst_app_sink_try_pull_preroll(sink, 0));
        GstAppSinkCallbacks callbacks = {};
        callbacks.new_preroll = &GstMediaDevice::newPreroll;
        callbacks.new_sample = &GstMediaDevice::newSample;
        gst_app_sink_set_callbacks(sink, &callbacks, this, nullptr);
    }
    if (m_mode == Mode::Playing) {
        gst_element_set_state(pipeline(), GST_STATE_PLAYING);
    }
}

GstBusSyncReply GstMediaDevice::busMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<GstMediaDevice*>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    // A stream error ends playing as the end of the content does; either way
    // the device stays open where it stopped.
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
        QMetaObject::invokeMethod(
            self, [self] { self->reachEnd(); }, Qt::QueuedConnection);
    }
    // A handler that drops a message owns it: each message holds its source
    // element, and with it the whole pipeline, until it is unreferenced.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

GstFlowReturn GstMediaDevice::newSample(GstAppSink* sink, gpointer data) {
    takeFrame(static_cast<GstMediaDevice*>(data), gst_app_sink_pull_sample(sink));
    return GST_FLOW_OK;
}

GstFlowReturn GstMediaDevice::newPreroll(GstAppSink* sink, gpointer data) {
    takeFrame(static_cast<GstMediaDevice*>(data), gst_app_sink_pull_preroll(sink));
    return GST_FLOW_OK;
}

// Copies the frame out and asks the interface thread to show it, once for any
// number of frames that arrive before it does. On a streaming thread (or the
// interface thread for the first frame).
void GstMediaDevice::takeFrame(GstMediaDevice* self, GstSample* sample) {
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

void GstMediaDevice::play() {
    if (!isReady()) {
        m_mode = Mode::Playing;
        return;
    }
    // At the end there is nothing left to play from the current position.
    if (m_atEnd || m_mode == Mode::Playing) {
        return;
    }
    gst_element_set_state(pipeline(), GST_STATE_PLAYING);
    m_mode = Mode::Playing;
}

void GstMediaDevice::pause() {
    if (m_mode != Mode::Playing) {
        return;
    }
    if (isReady()) {
        gst_element_set_state(pipeline(), GST_STATE_PAUSED);
    }
    m_mode = Mode::Paused;
}

void GstMediaDevice::stop() {
    m_playOut.stop();
    if (isReady()) {
        gst_element_set_state(pipeline(), GST_STATE_PAUSED);
    }
    m_mode = Mode::Stopped;
}

void GstMediaDevice::rewind() {
    if (!isReady()) {
        return;
    }
    if (m_playOut.isActive()) {
        m_playOut.stop();
        holdAtEnd();
    }
    m_atEnd = false;
    // A playing sound is held while it moves: its sink does not wait for the
    // clock, so it would be well past the start by the time the wait ends.
    const bool resume = m_mode == Mode::Playing && m_kind != DeviceKind::AviVideo;
    if (resume) {
        gst_element_set_state(pipeline(), GST_STATE_PAUSED);
    }
    gst_element_seek_simple(pipeline(), GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
    // Wait for the first frame at the start, so the position reads 0 at once.
    gst_element_get_state(pipeline(), nullptr, nullptr, kSeekWait);
    if (resume) {
        gst_element_set_state(pipeline(), GST_STATE_PLAYING);
    }
}

qint64 GstMediaDevice::position() {
    if (!isReady()) {
        return 0;
    }
    if (m_atEnd) {
        return m_lengthMs;
    }
    gint64 nanoseconds = 0;
    if (m_kind == DeviceKind::AviVideo) {
        if (!gst_element_query_position(pipeline(), GST_FORMAT_TIME, &nanoseconds)) {
            return 0;
        }
    } else {
        // A sound's sink hands its data over ahead of the clock and would
        // report what it handed over; what has been played is the pipeline's
        // running time (a sound only ever moves back to its start, which
        // starts that time anew).
        GstState state = GST_STATE_NULL;
        gst_element_get_state(pipeline(), &state, nullptr, 0);
        GstClockTime running = gst_element_get_start_time(pipeline());
        if (state == GST_STATE_PLAYING) {
            GstClock* clock = gst_element_get_clock(pipeline());
            if (clock == nullptr) {
                return 0;
            }
            const GstClockTime now = gst_clock_get_time(clock);
            const GstClockTime base = gst_element_get_base_time(pipeline());
            gst_object_unref(clock);
            running = now > base ? now - base : 0;
        }
        if (!GST_CLOCK_TIME_IS_VALID(running)) {
            return 0;
        }
        nanoseconds = gint64(running);
    }
    return std::clamp<qint64>(nanoseconds / qint64(GST_MSECOND), 0, m_lengthMs);
}

qint64 GstMediaDevice::length() {
    return isReady() ? m_lengthMs : 0;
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

QString GstMediaDevice::synthesiserSoundFont() const {
    if (!isReady()) {
        return {};
    }
    QString font;
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline()));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (g_strcmp0(factoryName(element), "fluiddec") == 0) {
            gchar* name = nullptr;
            g_object_get(element, "soundfont", &name, nullptr);
            font = QString::fromLocal8Bit(name);
            g_free(name);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return font;
}

void GstMediaDevice::watchAudioOutput(std::function<void()> onBuffer) {
    if (!isReady()) {
        return;
    }
    GstElement* sink = nullptr;
    g_object_get(pipeline(), "audio-sink", &sink, nullptr);
    if (sink == nullptr) {
        return;
    }
    m_backend->watched = true;
    if (GstPad* pad = gst_element_get_static_pad(sink, "sink")) {
        gst_pad_add_probe(
            pad, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad*, GstPadProbeInfo*, gpointer data) {
                (*static_cast<std::function<void()>*>(data))();
                return GST_PAD_PROBE_OK;
            },
            new std::function<void()>(std::move(onBuffer)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        gst_object_unref(pad);
    }
    gst_object_unref(sink);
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
    if (m_kind == DeviceKind::AviVideo) {
        holdAtEnd();
    } else {
        m_playOut.start();
    }
    emit finished();
}

void GstMediaDevice::holdAtEnd() {
    // Held at the end: a later move to the start must not set it playing.
    gst_element_set_state(pipeline(), GST_STATE_PAUSED);
}

}  // namespace

std::unique_ptr<MediaDevice> openMediaDevice(DeviceKind kind, const QString& path) {
    if (!gstreamerReady() || !fileContentMatches(kind, path)) {
        return nullptr;
    }
    auto job = std::make_shared<OpenJob>();
    auto device = std::make_unique<GstMediaDevice>(kind, job);
    const QPointer<GstMediaDevice> target = device.get();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::shared_ptr<Backend> kept;
    if (kind != DeviceKind::AviVideo) {
        if (const std::optional<disk::FileIdentity> identity = currentIdentity(absolute)) {
            kept = standby().take(kind, absolute, *identity);
            // A file being prepared is waited for, not opened a second time.
            if (!kept &&
                standby().awaitPreparation(kind, absolute, *identity,
                                           [job, target](std::shared_ptr<Backend> backend) {
                                               if (target && !job->cancelled) {
                                                   target->finishOpen(std::move(backend));
                                               } else if (backend) {
                                                   standby().keep(std::move(backend));
                                               }
                                           })) {
                return device;
            }
        }
    }
    if (kept && isPrerolled(*kept)) {
        device->adoptNow(std::move(kept));
        return device;
    }
    // The worker waits for a kept device's rewind, or reads, checks and
    // prerolls; the interface thread only adopts the result. A cancelled
    // open is torn down on the worker.
    QThreadPool::globalInstance()->start([kind, absolute, job, target, kept]() mutable {
        std::shared_ptr<Backend> backend;
        bool opened = false;
        if (kept && waitPrerolled(*kept, *job)) {
            backend = std::move(kept);
            opened = true;
        } else {
            kept.reset();
            backend = std::make_shared<Backend>(kind);
            opened = build(*backend, absolute) && preroll(*backend, *job);
        }
        if (job->cancelled) {
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [job, target, backend = opened ? backend : nullptr]() mutable {
                if (target && !job->cancelled) {
                    target->finishOpen(std::move(backend));
                }
            },
            Qt::QueuedConnection);
    });
    return device;
}

void prepareMediaDevice(DeviceKind kind, const QString& path) {
    if (kind == DeviceKind::AviVideo || !gstreamerReady() || !fileContentMatches(kind, path)) {
        return;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::optional<disk::FileIdentity> identity = currentIdentity(absolute);
    if (!identity || standby().holds(kind, absolute, *identity) ||
        standby().isPreparing(kind, absolute)) {
        return;
    }
    auto job = std::make_shared<OpenJob>();
    standby().preparing(kind, absolute, *identity, job);
    preparationPool().start([kind, absolute, job] {
        auto backend = std::make_shared<Backend>(kind);
        const bool opened = build(*backend, absolute) && preroll(*backend, *job);
        if (job->cancelled) {
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [job, backend = opened ? backend : nullptr]() mutable {
                if (!job->cancelled) {
                    standby().prepared(job, std::move(backend));
                }
            },
            Qt::QueuedConnection);
    });
}

void releaseStandbyMediaDevices() {
    standby().releaseAll();
    // A preparation sees its cancel within a poll and tears down what it built.
    preparationPool().waitForDone();
}

QString generalMidiSoundFont() {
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

int mediaDevicesAlive() {
    return g_devicesAlive - standby().size();
}

int mediaDevicesOnStandby() {
    return standby().size();
}

}  // namespace platform
