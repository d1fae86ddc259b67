// How quickly a clip starts: the time an open takes to have the file ready
// to play (the worker's checks and preroll, waited for on the event loop),
// and the time from "Play" until the first audio buffer after it reaches the
// audio output, for a wave, a MIDI tune and a video with sound. Sound goes to
// the default sound server (scripts/test.sh starts one).
#include "DemoSounds.h"
#include "platform/media/MediaDevice.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using platform::DeviceKind;
using platform::MediaDevice;
using Clock = std::chrono::steady_clock;

struct Fixture {
    QTemporaryDir dir;
    QString wave;
    QString midi;
    QString video;

    Fixture() {
        wave =
            write("tone.wav", demo::writeWav(demo::sineTone(440, 2.0), demo::WavEncoding::Pcm16));
        midi = write("tune.mid", demo::writeMidi(demo::demoTune(2), 1));
        video = write("clip.avi", demo::writeAvi(demo::demoVideo(1), demo::AviVideoCoding::Rgb24));
    }

    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(bytes);
        }
        return file.fileName();
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

std::pair<DeviceKind, QString> clip(int which) {
    switch (which) {
        case 0:
            return {DeviceKind::WaveAudio, fixture().wave};
        case 1:
            return {DeviceKind::Sequencer, fixture().midi};
        default:
            return {DeviceKind::AviVideo, fixture().video};
    }
}

// Opens the clip and runs the event loop until the device is ready; null when
// it is refused or fails.
std::unique_ptr<MediaDevice> openReady(DeviceKind kind, const QString& path) {
    std::unique_ptr<MediaDevice> device = platform::openMediaDevice(kind, path);
    bool failed = false;
    if (device) {
        QObject::connect(device.get(), &MediaDevice::failed, [&failed] { failed = true; });
    }
    const QDeadlineTimer deadline(10000);
    while (device && !device->isReady() && !failed && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return device && device->isReady() ? std::move(device) : nullptr;
}

const char* clipName(int which) {
    static const char* names[] = {"wave", "midi", "avi"};
    return names[which];
}

void BM_Open(benchmark::State& state) {
    const auto [kind, path] = clip(int(state.range(0)));
    state.SetLabel(clipName(int(state.range(0))));
    for (auto _ : state) {
        auto device = openReady(kind, path);
        if (!device) {
            state.SkipWithError("the clip did not open");
            return;
        }
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first buffer the audio sink is handed after playing began.
struct FirstBuffer {
    std::mutex mutex;
    std::condition_variable arrived;
    bool armed = false;
    bool seen = false;
    Clock::time_point at;

    // On a streaming thread.
    void onBuffer() {
        std::lock_guard lock(mutex);
        if (armed && !seen) {
            seen = true;
            at = Clock::now();
            arrived.notify_all();
        }
    }
};

void BM_PlayToFirstAudioBuffer(benchmark::State& state) {
    const auto [kind, path] = clip(int(state.range(0)));
    state.SetLabel(clipName(int(state.range(0))));
    for (auto _ : state) {
        auto device = openReady(kind, path);
        if (!device) {
            state.SkipWithError("the clip did not open");
            return;
        }
        FirstBuffer first;
        device->watchAudioOutput([&first] { first.onBuffer(); });

        Clock::time_point start;
        {
            std::lock_guard lock(first.mutex);
            first.armed = true;
            start = Clock::now();
        }
        device->play();
        std::unique_lock lock(first.mutex);
        if (!first.arrived.wait_for(lock, std::chrono::seconds(5), [&] { return first.seen; })) {
            state.SkipWithError("no audio buffer reached the sink");
        }
        state.SetIterationTime(std::chrono::duration<double>(first.at - start).count());
        lock.unlock();
        device.reset();
    }
}
BENCHMARK(BM_PlayToFirstAudioBuffer)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
