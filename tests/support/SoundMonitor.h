#pragma once

#include "Requirement.h"

// Listens to what the sound server plays: records the monitor of the null sink
// "out" (set up by scripts/test.sh) through GStreamer and measures the last
// stretch of it, so the tests check what was actually heard.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QMutex>
#include <QProcess>
#include <QtTest>

#include <cmath>
#include <vector>

class SoundMonitor {
public:
    static constexpr int kRate = 16000;

    // Whether a sound server answers; the test is skipped without one, and
    // fails when run in CI, where scripts/test.sh must have started it.
    static bool serverReachable() {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return pactl.waitForFinished(3000) && pactl.exitStatus() == QProcess::NormalExit &&
               pactl.exitCode() == 0;
    }

    SoundMonitor() {
        gst_init(nullptr, nullptr);
        m_pipeline = gst_parse_launch(
            "pulsesrc device=out.monitor ! audioconvert ! audioresample ! "
            "audio/x-raw,format=S16LE,channels=1,rate=16000 ! appsink name=sink sync=false",
            nullptr);
        GstElement* sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "sink");
        GstAppSinkCallbacks callbacks = {};
        callbacks.new_sample = &SoundMonitor::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        gst_element_get_state(m_pipeline, nullptr, nullptr, 5 * GST_SECOND);
    }

    ~SoundMonitor() {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }

    SoundMonitor(const SoundMonitor&) = delete;
    SoundMonitor& operator=(const SoundMonitor&) = delete;

    // The last `ms` milliseconds recorded.
    std::vector<float> last(int ms) const {
        QMutexLocker lock(&m_mutex);
        const size_t count = std::min(m_samples.size(), size_t(kRate) * size_t(ms) / 1000);
        return {m_samples.end() - std::ptrdiff_t(count), m_samples.end()};
    }

    // The amplitude of the `frequency` component of the last `ms` (Goertzel).
    double toneLevel(double frequency, int ms = 150) const {
        return toneLevelOf(last(ms), frequency);
    }

    // For how many milliseconds of the last `withinMs` the tone was heard,
    // counted in 20 ms steps: the length of a sound that has already played.
    int heardMs(double frequency, int withinMs) const {
        constexpr int kStepMs = 20;
        const std::vector<float> samples = last(withinMs);
        const size_t step = size_t(kRate) * kStepMs / 1000;
        int heard = 0;
        for (size_t at = 0; at + step <= samples.size(); at += step) {
            const std::vector<float> window(samples.begin() + std::ptrdiff_t(at),
                                            samples.begin() + std::ptrdiff_t(at + step));
            if (toneLevelOf(window, frequency) >= 0.05) {
                heard += kStepMs;
            }
        }
        return heard;
    }

    static double toneLevelOf(const std::vector<float>& samples, double frequency) {
        if (samples.empty()) {
            return 0.0;
        }
        const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / kRate);
        double previous = 0.0;
        double beforePrevious = 0.0;
        for (float sample : samples) {
            const double current = sample + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        const double power = previous * previous + beforePrevious * beforePrevious -
                             coefficient * previous * beforePrevious;
        return 2.0 * std::sqrt(std::max(0.0, power)) / double(samples.size());
    }

    // The root mean square of the last `ms`.
    double level(int ms = 150) const {
        const std::vector<float> samples = last(ms);
        double sum = 0.0;
        for (float sample : samples) {
            sum += double(sample) * sample;
        }
        return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
    }

    // Whether the last stretch holds the tone clearly and none of the others.
    bool hears(double frequency, std::initializer_list<double> others = {}) const {
        const double wanted = toneLevel(frequency);
        if (wanted < 0.05) {
            return false;
        }
        for (double other : others) {
            if (toneLevel(other) > wanted / 5) {
                return false;
            }
        }
        return true;
    }

    bool silent() const { return level() < 0.005; }

private:
    static GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
        auto* self = static_cast<SoundMonitor*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (sample == nullptr) {
            return GST_FLOW_OK;
        }
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* pcm = reinterpret_cast<const qint16*>(map.data);
            QMutexLocker lock(&self->m_mutex);
            for (gsize n = 0; n < map.size / 2; ++n) {
                self->m_samples.push_back(float(pcm[n]) / 32768.0f);
            }
            // Ten seconds are plenty for any check.
            if (self->m_samples.size() > size_t(kRate) * 20) {
                self->m_samples.erase(self->m_samples.begin(),
                                      self->m_samples.end() - std::ptrdiff_t(kRate) * 10);
            }
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    GstElement* m_pipeline = nullptr;
    mutable QMutex m_mutex;
    std::vector<float> m_samples;
};

// Skips the test without a sound server, or fails it under CI.
#define REQUIRE_SOUND_SERVER()           \
    REQUIRE_HERE(                        \
        SoundMonitor::serverReachable(), \
        QStringLiteral("a sound server through XDG_RUNTIME_DIR (scripts/test.sh starts one)"))
