// The configurator's sample and video copies and previews:
//  - copying a 100 MB and a 1 GB file into a media folder, atomic and durable
//    (temporary file, fsync, rename, folder fsync), against `cp` and then
//    `sync` of the copied file, in turns in the same run on the same disk;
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

#include <unistd.h>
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
        QString path = dir.filePath(QStringLiteral("source-%1.avi").arg(megabytes));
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
        file.flush();
        ::fsync(file.handle());
        file.close();
        sources[megabytes] = path;
        return path;
    }
};

CopyFixture& copyFixture() {
    static CopyFixture instance;
    return instance;
}

// One iteration copies the file both ways, in turns, so that both meet the
// same load on a shared machine: the atomic, durable copy (timed as the
// iteration) and the reference `cp` over an existing file, then `sync` of
// that file. The counters give each one's mean time and their ratio.
void BM_CopyAgainstCpThenSync(benchmark::State& state) {
    const QString source = copyFixture().source(state.range(0));
    const QString target = copyFixture().dir.filePath(QStringLiteral("video1.avi"));
    const QString reference = copyFixture().dir.filePath(QStringLiteral("video2.avi"));
    QFile::copy(source, target);
    QFile::copy(source, reference);
    QProcess::execute(QStringLiteral("sync"), {target, reference});
    double atomicSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        platform::disk::copyFileAtomically(source, target);
        const Clock::time_point copied = Clock::now();
        if (QProcess::execute(QStringLiteral("cp"), {source, reference}) != 0 ||
            QProcess::execute(QStringLiteral("sync"), {reference}) != 0) {
            state.SkipWithError("cp or sync failed");
            return;
        }
        const Clock::time_point synced = Clock::now();
        const double atomic = std::chrono::duration<double>(copied - start).count();
        atomicSeconds += atomic;
        referenceSeconds += std::chrono::duration<double>(synced - copied).count();
        state.SetIterationTime(atomic);
    }
    const double runs = double(state.iterations());
    state.counters["atomic_ms"] = 1000 * atomicSeconds / runs;
    state.counters["cp_sync_ms"] = 1000 * referenceSeconds / runs;
    state.counters["ratio"] = atomicSeconds / referenceSeconds;
}
BENCHMARK(BM_CopyAgainstCpThenSync)
    ->Arg(100)
    ->Arg(1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->Repetitions(3);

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
    // The sources are written and on the disk before anything is timed.
    copyFixture().source(100);
    copyFixture().source(1024);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
