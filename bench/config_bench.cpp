// How long the Screen Configurator takes to open on a media folder of 20,000
// files, and what filling one file list with that folder costs, against a
// plain listing of the same folder measured in the same run.
#include "configurator/Config.h"
#include "platform/controls/Appearance.h"
#include "platform/controls/FileListBox.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/disk/FolderListing.h"
#include "presentation/MediaFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kFiles = 20000;
const QString kPicturePattern = QStringLiteral("*.BMP;*.ICO;*.WMF;*.RLE");

// A media folder of 20,000 empty files: pictures, sounds and others in turns.
class LargeMediaFolder {
public:
    LargeMediaFolder() {
        const char* extensions[] = {".bmp", ".WAV", ".txt", ".ico", ".mid"};
        for (int n = 0; n < kFiles; ++n) {
            QFile file(m_dir.filePath(QStringLiteral("file%1").arg(n, 5, 10, QLatin1Char('0')) +
                                      QLatin1String(extensions[n % 5])));
            if (!file.open(QIODevice::WriteOnly)) {
                qFatal("cannot write the benchmark's media folder");
            }
        }
        mediafolder::setMediaFolderPath(m_dir.path());
        mediafolder::makeMediaDriveCurrent();
        mediafolder::makeMediaFolderCurrent();
    }
    ~LargeMediaFolder() { mediafolder::setMediaFolderPath(QString()); }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

LargeMediaFolder& mediaFolder() {
    static LargeMediaFolder folder;
    return folder;
}

// The configurator as the Configure entry opens it: built, loaded (the four
// list changes and the splash), shown on its first tab and painted.
void BM_OpenConfig(benchmark::State& state) {
    mediaFolder();
    for (auto _ : state) {
        auto* config = new configurator::Config;
        config->Show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(config->Dir1->Path());
        state.PauseTiming();
        delete config;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenConfig)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();

// The first showing of the "Long Picture" tab, where the folder and file lists
// of the media folder are read and drawn.
void BM_ShowLongPictureTab(benchmark::State& state) {
    mediaFolder();
    for (auto _ : state) {
        state.PauseTiming();
        auto* config = new configurator::Config;
        config->Show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        config->SSTab1->setTab(configurator::LongPictureTab);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(config->File1->ListCount());
        state.PauseTiming();
        delete config;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowLongPictureTab)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

// Reference: the same window opened on a media folder of a few files, which
// is what building its two hundred controls costs.
void BM_ReferenceOpenConfigSmallFolder(benchmark::State& state) {
    QTemporaryDir small;
    mediafolder::setMediaFolderPath(small.path());
    mediafolder::makeMediaFolderCurrent();
    for (auto _ : state) {
        auto* config = new configurator::Config;
        config->Show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(config->Dir1->Path());
        state.PauseTiming();
        delete config;
        state.ResumeTiming();
    }
    mediafolder::setMediaFolderPath(mediaFolder().path());
    mediafolder::makeMediaFolderCurrent();
}
BENCHMARK(BM_ReferenceOpenConfigSmallFolder)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

// One file list filled with the folder's pictures (4,000 of the 20,000 names).
void BM_FillFileList(benchmark::State& state) {
    const QString folder = mediaFolder().path();
    platform::FileListBox list;
    list.setPattern(kPicturePattern);
    for (auto _ : state) {
        list.setPath(folder);
        benchmark::DoNotOptimize(list.ListCount());
    }
}
BENCHMARK(BM_FillFileList)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();

// One file list filled with all 20,000 names.
void BM_FillFileListAllFiles(benchmark::State& state) {
    const QString folder = mediaFolder().path();
    platform::FileListBox list;
    for (auto _ : state) {
        list.setPath(folder);
        benchmark::DoNotOptimize(list.ListCount());
    }
}
BENCHMARK(BM_FillFileListAllFiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

// Reference: the same folder's picture names through Qt's own folder listing.
void BM_ReferenceQDirEntryList(benchmark::State& state) {
    const QString folder = mediaFolder().path();
    const QStringList filters = platform::disk::splitPatterns(kPicturePattern);
    for (auto _ : state) {
        const QStringList names = QDir(folder).entryList(filters, QDir::Files, QDir::Name);
        benchmark::DoNotOptimize(names.size());
    }
}
BENCHMARK(BM_ReferenceQDirEntryList)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

// Reference: the names alone, as the file list reads them, without the list.
void BM_ReferenceListFiles(benchmark::State& state) {
    const QString folder = mediaFolder().path();
    const QStringList patterns = platform::disk::splitPatterns(kPicturePattern);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::disk::listFiles(folder, patterns).size());
    }
}
BENCHMARK(BM_ReferenceListFiles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
