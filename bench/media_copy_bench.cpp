// The configurator's sample and video copies and previews:
//  - copying a 100 MB and a 1 GB file into a media folder, atomic and durable
//    (temporary file, fsync, rename, folder fsync), against `cp` and then
//    `sync` of the copied file, measured in the same run on the same disk;
//  - pick to sound: from the click on "Open .WAV File" (or "Open MIDI File")
//    with the dialog answered at once, through the click on "Preview .WAV
//    File" (or "Preview MIDI File"), until the preview's position moves, that
//    is until the audio sink renders the first sound.
// The files live in a temporary folder on the disk of TMPDIR (not a tmpfs,
// where fsync costs nothing). Sound goes to the default sound server.
#include "configurator/Config.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/disk/AtomicFile.h"
#include "presentation/MediaFolder.h"

#include "DemoSounds.h"
#include "MidiWriter.h"
#include "WavWriter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

struct CopyFixture {
    QTemporaryDir dir;
    std::map<qint64, QString> sources;

    // A source of `megabytes` of random bytes, written once.
    QString source(qint64 megabytes) {
        auto found = sources.find(megabytes);
        if (found != sources.end()) {
            return found->second;
        }
        const QString path = dir.filePath(QStringLiteral("source-%1.avi").arg(megabytes));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write the benchmark's source file");
        }
        QByteArray block(1 << 20, Qt::Uninitialized);
        QRandomGenerator generator{quint32(megabytes)};
        for (qint64 n = 0; n < megabytes; ++n) {
            generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
        file.close();
        sources[megabytes] = path;
        return path;
    }
};

CopyFixture& copyFixture() {
    static CopyFixture instance;
    return instance;
}

void BM_CopyAtomically(benchmark::State& state) {
    const QString source = copyFixture().source(state.range(0));
    const QString target = copyFixture().dir.filePath(QStringLiteral("video1.avi"));
    for (auto _ : state) {
        platform::disk::copyFileAtomically(source, target);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
}
BENCHMARK(BM_CopyAtomically)
    ->Arg(100)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// The reference: `cp` over an existing file, then `sync` of that file.
void BM_ReferenceCpThenSync(benchmark::State& state) {
    const QString source = copyFixture().source(state.range(0));
    const QString target = copyFixture().dir.filePath(QStringLiteral("video2.avi"));
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("cp"), {source, target}) != 0 ||
            QProcess::execute(QStringLiteral("sync"), {target}) != 0) {
            state.SkipWithError("cp or sync failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
}
BENCHMARK(BM_ReferenceCpThenSync)
    ->Arg(100)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

struct SoundFixture {
    QTemporaryDir dir;
    QString wave;
    QString midi;

    SoundFixture() {
        wave =
            write("tone.wav", demo::writeWav(demo::sineTone(440, 2.0), demo::WavEncoding::Pcm16));
        midi = write("tune.mid", demo::writeMidi(demo::demoTune(2), 1));
    }

    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(bytes);
        }
        return file.fileName();
    }
};

// range(0): 0 for the waveform, 1 for the MIDI file.
void BM_PickToSound(benchmark::State& state) {
    static SoundFixture sounds;
    const bool midi = state.range(0) == 1;
    state.SetLabel(midi ? "midi" : "wave");
    mediafolder::setMediaFolderPath(sounds.dir.path());
    platform::dialogs::ScriptedDialogs scripted;
    auto* config = new configurator::Config;
    config->Show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        scripted.answerOpenDialog(
            platform::dialogs::FileDialogAnswer::ok(midi ? sounds.midi : sounds.wave));
        const Clock::time_point start = Clock::now();
        if (midi) {
            config->Command42_Click();
            config->Command43_Click();
        } else {
            config->Command24_Click();
            config->Command41_Click();
        }
        QElapsedTimer limit;
        limit.start();
        while (config->Dudedi2->Position() <= 0 && limit.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const Clock::time_point heard = Clock::now();
        if (config->Dudedi2->Position() <= 0) {
            state.SkipWithError("the preview did not start");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(heard - start).count());
        state.PauseTiming();
        config->Dudedi2->setCommand(QStringLiteral("Close"));
        state.ResumeTiming();
    }
    delete config;
    mediafolder::setMediaFolderPath(QString());
}
BENCHMARK(BM_PickToSound)
    ->DenseRange(0, 1)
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
