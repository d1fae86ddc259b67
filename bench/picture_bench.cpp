#include "BenchBitmaps.h"
#include "Ratios.h"
#include "platform/Memory.h"
#include "platform/picture/LoadPicture.h"

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

// Decoding times of the picture loader against Qt's own reader
// (QImage::loadFromData), on bitmaps of every depth and compression the
// program reads and on the other kinds of file a presentation's media folder
// holds. Qt has no metafile reader, so metafiles are timed alone.

namespace {

QByteArray corpusFile(const char* path) {
    QFile file(QStringLiteral(TOLVANE_CORPUS_DIR "/") + QLatin1String(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void ours(benchmark::State& state, const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        state.SkipWithError("sample file missing");
        return;
    }
    for (auto _ : state) {
        const platform::Picture picture = formats::decodePicture(bytes);
        benchmark::DoNotOptimize(picture.size());
    }
}

void qts(benchmark::State& state, const QByteArray& bytes, const char* format) {
    for (auto _ : state) {
        const QImage image = QImage::fromData(bytes, format);
        if (image.isNull())
            state.SkipWithError("Qt cannot read it");
        benchmark::DoNotOptimize(image.size());
    }
}

void iconOurs(benchmark::State& state) {
    ours(state, corpusFile("ico/pillow/python.ico"));
}
void iconQt(benchmark::State& state) {
    qts(state, corpusFile("ico/pillow/python.ico"), "ICO");
}
void metafileSmallWmf(benchmark::State& state) {
    ours(state, corpusFile("wmf/pillow/drawing.wmf"));
}
void metafileClipArtWmf(benchmark::State& state) {
    ours(state, corpusFile("wmf/rtfjs/car-1-source.wmf"));
}
void metafileChartEmf(benchmark::State& state) {
    ours(state, corpusFile("emf/libemf2svg/emf/test-014.emf"));
}

using bench::Layout;

constexpr Layout kLayouts[] = {Layout::Bits1,  Layout::Bits4,  Layout::Bits8, Layout::Bits16,
                               Layout::Bits24, Layout::Bits32, Layout::Rle4,  Layout::Rle8};

// Paletted and run-length files hold the slide, the others a photo; all
// are 640 x 480, the size of the main screen's long-box picture.
QByteArray benchFile(Layout layout) {
    const bool paletted = layout != Layout::Bits16 && layout != Layout::Bits24 &&
                          layout != Layout::Bits32 && layout != Layout::Bits1;
    const QImage source = paletted ? bench::slide() : bench::photo(QSize(640, 480), 1);
    return bench::bitmapFile(source, layout);
}

// Each layout's figure beside Qt's reader on the same bytes.
std::vector<std::pair<std::string, std::string>> registerDecoders() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (Layout layout : kLayouts) {
        const std::string name = std::string("bitmap ") + bench::layoutName(layout);
        const QByteArray bytes = benchFile(layout);
        benchmark::RegisterBenchmark((name + ", ours").c_str(), [bytes](benchmark::State& state) {
            ours(state, bytes);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + ", Qt's reader").c_str(),
                                     [bytes](benchmark::State& state) { qts(state, bytes, "BMP"); })
            ->Unit(benchmark::kMicrosecond);
        pairs.emplace_back(name + ", ours", name + ", Qt's reader");
    }
    // A photo of the size a camera or a phone gives, as the media folder
    // may hold eight of.
    const QByteArray photo =
        bench::bitmapFile(bench::photo(QSize(1920, 1080), 1), bench::Layout::Bits24);
    benchmark::RegisterBenchmark("photo 1920x1080 24-bit, ours", [photo](benchmark::State& state) {
        ours(state, photo);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("photo 1920x1080 24-bit, Qt's reader",
                                 [photo](benchmark::State& state) { qts(state, photo, "BMP"); })
        ->Unit(benchmark::kMicrosecond);
    pairs.emplace_back("photo 1920x1080 24-bit, ours", "photo 1920x1080 24-bit, Qt's reader");
    return pairs;
}

}  // namespace

BENCHMARK(iconOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(iconQt)->Unit(benchmark::kMicrosecond);
BENCHMARK(metafileSmallWmf)->Unit(benchmark::kMicrosecond);
BENCHMARK(metafileClipArtWmf)->Unit(benchmark::kMicrosecond);
BENCHMARK(metafileChartEmf)->Unit(benchmark::kMicrosecond);

// Metafile text needs fonts, and fonts need a GUI application.
int main(int argc, char** argv) {
    // Memory kept as the program keeps it.
    platform::setUpMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto pairs = registerDecoders();
    pairs.emplace_back("iconOurs", "iconQt");
    bench::RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
