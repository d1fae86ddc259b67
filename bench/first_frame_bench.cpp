// From the click on the start-up window's button to the main screen's first
// frame, timed from outside through the X server (map and damage events, a
// click by the XTEST extension): the program itself against the same screen
// built from stock Qt widgets (stock_main_screen), trial by trial in turns,
// on the demo media folder and on a folder of eight 1920 x 1080 photos.
//
// Needs an X server with the DAMAGE and XTEST extensions in $DISPLAY and
// nothing else on it, for instance:
//   Xvfb :109 -screen 0 1024x768x24 & DISPLAY=:109 build-bench/bench/first_frame_bench
// Each trial starts the program afresh; give --benchmark_repetitions for the
// number of trials (20 by default).
#include "BenchBitmaps.h"
#include "FrameClock.h"
#include "Ratios.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "presentation/BuiltInPictures.h"
#include "presentation/MediaFolder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<bench::FrameClock> g_clock;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// The two folders of one trial kind: the program's own (the demo media and
// a copy of the program, whose folder is its media folder) and the stock
// screen's (the same pictures, the texts as HTML, the long-box picture as a file).
struct Folders {
    QTemporaryDir program;
    QTemporaryDir stock;

    explicit Folders(bool photos) {
        QProcess tool;
        tool.start(QStringLiteral(TOLVANE_DEMO_MEDIA_TOOL), {program.path()});
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
            qFatal("the demo media tool failed");
        if (photos) {
            for (int n = 0; n < mediafolder::kPictureSlots; ++n)
                writeFile(program.filePath(mediafolder::pictureFile(n)),
                          bench::bitmapFile(bench::photo(QSize(1920, 1080), quint32(n + 1)),
                                            bench::Layout::Bits24));
        }
        QFile::copy(QStringLiteral(TOLVANE_PROGRAM), program.filePath(QStringLiteral("tolvane")));
        QFile::setPermissions(program.filePath(QStringLiteral("tolvane")),
                              QFile::ReadOwner | QFile::ExeOwner);

        for (int n = 0; n < mediafolder::kPictureSlots; ++n)
            QFile::copy(program.filePath(mediafolder::pictureFile(n)),
                        stock.filePath(mediafolder::pictureFile(n)));
        QFile::copy(program.filePath(mediafolder::kSplashPicture),
                    stock.filePath(mediafolder::kSplashPicture));
        for (const auto& [rtf, html] : {std::pair{mediafolder::kHeaderText, "header.html"},
                                        std::pair{mediafolder::kInfoText, "info.html"}}) {
            const auto document = formats::rtf::readRtf(readFile(program.filePath(rtf)));
            if (!document)
                qFatal("the demo's %s is no RTF", qPrintable(rtf));
            QTextDocument text;
            formats::rtf::toTextDocument(*document, text);
            writeFile(stock.filePath(QLatin1String(html)), text.toHtml().toUtf8());
        }
        presentation::longBoxPicture().image().save(stock.filePath(QStringLiteral("longbox.bmp")),
                                                    "BMP");
    }
};

Folders& folders(bool photos) {
    static Folders demo(false);
    static Folders eight(true);
    return photos ? eight : demo;
}

// The acceptance button's middle, in the start-up window: the button lies
// at 2160, 2610 twips and is 4215 by 1245 twips, 15 twips to a pixel.
constexpr int kButtonX = (2160 + 4215 / 2) / 15;
constexpr int kButtonY = (2610 + 1245 / 2) / 15;

enum class Screen { Program, Stock };

void clickToFirstFrame(benchmark::State& state, Screen screen, bool photos) {
    Folders& where = folders(photos);
    for (auto _ : state) {
        const bench::FrameClock::Trial trial =
            screen == Screen::Program
                ? g_clock->clickAndTimeNextWindow(
                      where.program.filePath(QStringLiteral("tolvane")).toStdString(), {}, kButtonX,
                      kButtonY)
                : g_clock->clickAndTimeNextWindow(
                      TOLVANE_STOCK_SCREEN, {where.stock.path().toStdString()}, kButtonX, kButtonY);
        if (!trial.error.empty()) {
            state.SkipWithError(trial.error.c_str());
            break;
        }
        state.SetIterationTime(trial.clickToFirstFrame);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Repeated trials, the two screens' trials interleaved so that a change in
    // the machine's load falls on both alike.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=20";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions.data(), interleave.data()});
    int count = int(args.size());

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(count, args.data());
    // The programs under test run on the X server, not offscreen.
    qunsetenv("QT_QPA_PLATFORM");
    benchmark::Initialize(&count, args.data());
    std::string why;
    g_clock = bench::FrameClock::open(why);
    if (!g_clock) {
        std::fprintf(stderr, "first_frame_bench: %s\n", why.c_str());
        return 0;
    }

    const struct {
        const char* name;
        Screen screen;
        bool photos;
    } kinds[] = {
        {"click to first frame, demo folder, the program", Screen::Program, false},
        {"click to first frame, demo folder, stock Qt widgets", Screen::Stock, false},
        {"click to first frame, eight photos, the program", Screen::Program, true},
        {"click to first frame, eight photos, stock Qt widgets", Screen::Stock, true},
    };
    for (const auto& kind : kinds) {
        benchmark::RegisterBenchmark(
            kind.name,
            [kind](benchmark::State& state) { clickToFirstFrame(state, kind.screen, kind.photos); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
    bench::RatioReporter reporter({{kinds[0].name, kinds[1].name}, {kinds[2].name, kinds[3].name}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_clock.reset();
    return 0;
}
