// How long the main screen's activation handler takes: eight picture loads
// into each animation, the drive and folder steps between them and the two
// rich-text loads. On the demo media folder and on a folder of eight
// 1920 x 1080 photos in 24-bit bitmaps; for each, once with all eight
// pictures rewritten before every activation (same size, same file, new
// pixels) and once with nothing changed. The references beside them: the
// frame time of a 60 Hz screen, and Qt's reader reading the same eight files
// once, one after the other, as a screen of stock widgets would.
#include "BenchBitmaps.h"
#include "Ratios.h"
#include "platform/Memory.h"
#include "platform/controls/Appearance.h"
#include "platform/disk/CurrentDirectory.h"
#include "presentation/Form1.h"
#include "presentation/MediaFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <memory>

// Counters of decodes and mount-table reads, where the program keeps them.
#if __has_include("platform/picture/PictureCache.h")
#include "platform/disk/MountTable.h"
#include "platform/picture/PictureCache.h"
#define TOLVANE_BENCH_COUNTERS 1
#endif

namespace {

// The main screen with its activation handler within reach.
class MainScreen : public presentation::Form1 {
public:
    void activate() { Form_Activate(); }
};

// A media folder with two versions of each of the eight pictures; `swap`
// writes the other version over each file in place.
struct PictureFolder {
    QTemporaryDir dir;
    QList<QByteArray> versions[2];
    int shown = -1;
    QElapsedTimer sinceWritten;

    void write(int version) {
        for (int n = 0; n < mediafolder::kPictureSlots; ++n) {
            QFile file(dir.filePath(mediafolder::pictureFile(n)));
            if (!file.open(QIODevice::ReadWrite) || file.write(versions[version][n]) < 0)
                qFatal("cannot write %s", qPrintable(file.fileName()));
        }
        shown = version;
        sinceWritten.start();
    }
    void swap() { write(1 - shown); }
};

std::unique_ptr<PictureFolder> demoFolder() {
    auto folder = std::make_unique<PictureFolder>();
    QProcess tool;
    tool.start(QStringLiteral(TOLVANE_DEMO_MEDIA_TOOL), {folder->dir.path()});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        qFatal("the demo media tool failed");
    // The second version of each picture: the same file with one byte of
    // its colours changed, a palette entry in the run-length pictures (whose
    // codes must stay as they are) and a pixel byte in the others.
    for (int n = 0; n < mediafolder::kPictureSlots; ++n) {
        QFile file(folder->dir.filePath(mediafolder::pictureFile(n)));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no demo picture %d", n);
        const QByteArray bytes = file.readAll();
        QByteArray other = bytes;
        const bool runLength =
            bytes.startsWith("BM") && bytes.size() > 58 && (bytes[30] == 1 || bytes[30] == 2);
        const qsizetype at = runLength ? 14 + 40 : bytes.size() * 3 / 4;
        other[at] = char(other[at] ^ 0x01);
        folder->versions[0] << bytes;
        folder->versions[1] << other;
    }
    return folder;
}

std::unique_ptr<PictureFolder> photoFolder() {
    auto folder = std::make_unique<PictureFolder>();
    for (int version = 0; version < 2; ++version) {
        for (int n = 0; n < mediafolder::kPictureSlots; ++n) {
            const QImage photo = bench::photo(QSize(1920, 1080), quint32(version * 8 + n + 1));
            folder->versions[version] << bench::bitmapFile(photo, bench::Layout::Bits24);
        }
    }
    // The rich-text files come from the demo folder.
    QProcess tool;
    QTemporaryDir demo;
    tool.start(QStringLiteral(TOLVANE_DEMO_MEDIA_TOOL), {demo.path()});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        qFatal("the demo media tool failed");
    for (const QString& name : {mediafolder::kHeaderText, mediafolder::kInfoText})
        QFile::copy(demo.filePath(name), folder->dir.filePath(name));
    return folder;
}

enum class Change { EveryPicture, Nothing };

void activation(benchmark::State& state, PictureFolder& folder, Change change) {
    if (folder.shown != 0)
        folder.write(0);
    mediafolder::setMediaFolderPath(folder.dir.path());
    platform::disk::reset();
    auto* main = new MainScreen;
    main->Load();
    main->Show();
    main->Timer1->setEnabled(false);
    if (change == Change::Nothing) {
        // A file written this very moment cannot yet be told from one
        // rewritten within the same tick of the file system's clock; two
        // seconds on, it can.
        if (folder.sinceWritten.elapsed() < 2100)
            QThread::msleep(2100 - folder.sinceWritten.elapsed());
        main->activate();
    }
#ifdef TOLVANE_BENCH_COUNTERS
    const quint64 decodesBefore = platform::picturecache::statistics().decodes;
    const quint64 readsBefore = platform::disk::mountTableReads();
#endif
    for (auto _ : state) {
        if (change == Change::EveryPicture) {
            state.PauseTiming();
            folder.swap();
            state.ResumeTiming();
        }
        main->activate();
    }
#ifdef TOLVANE_BENCH_COUNTERS
    const double activations = double(state.iterations());
    state.counters["decodes"] =
        double(platform::picturecache::statistics().decodes - decodesBefore) / activations;
    state.counters["mount reads"] =
        double(platform::disk::mountTableReads() - readsBefore) / activations;
#endif
    delete main;
    mediafolder::setMediaFolderPath(QString());
}

// Qt's reader reading the eight pictures once each, as a screen of stock
// widgets showing them would.
void qtReadsEight(benchmark::State& state, PictureFolder& folder) {
    if (folder.shown != 0)
        folder.write(0);
    for (auto _ : state) {
        for (int n = 0; n < mediafolder::kPictureSlots; ++n) {
            QImage image;
            image.load(folder.dir.filePath(mediafolder::pictureFile(n)));
            benchmark::DoNotOptimize(image.size());
        }
    }
}

// The frame time of a 60 Hz screen, as a figure to compare with.
void oneFrame(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(1.0 / 60.0);
}

}  // namespace

int main(int argc, char** argv) {
    // Memory kept as the program keeps it.
    platform::setUpMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);

    const auto demo = demoFolder();
    const auto photos = photoFolder();
    const auto registerOn = [](const char* name, auto function) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
    };
    registerOn("activation, demo folder, every picture changed",
               [&](benchmark::State& s) { activation(s, *demo, Change::EveryPicture); });
    registerOn("activation, demo folder, nothing changed",
               [&](benchmark::State& s) { activation(s, *demo, Change::Nothing); });
    registerOn("activation, eight photos, every photo changed",
               [&](benchmark::State& s) { activation(s, *photos, Change::EveryPicture); });
    registerOn("activation, eight photos, nothing changed",
               [&](benchmark::State& s) { activation(s, *photos, Change::Nothing); });
    registerOn("Qt's reader reads the demo pictures once",
               [&](benchmark::State& s) { qtReadsEight(s, *demo); });
    registerOn("Qt's reader reads the eight photos once",
               [&](benchmark::State& s) { qtReadsEight(s, *photos); });
    benchmark::RegisterBenchmark("one frame at 60 Hz", oneFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);

    bench::RatioReporter reporter({
        {"activation, demo folder, every picture changed", "one frame at 60 Hz"},
        {"activation, demo folder, nothing changed", "one frame at 60 Hz"},
        {"activation, eight photos, every photo changed", "one frame at 60 Hz"},
        {"activation, eight photos, nothing changed", "one frame at 60 Hz"},
        {"activation, demo folder, every picture changed",
         "Qt's reader reads the demo pictures once"},
        {"activation, eight photos, every photo changed",
         "Qt's reader reads the eight photos once"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
