// The main screen on a 1920 x 1080 screen, with and without a background
// picture (a 128-pixel texture tiled from the top-left corner): one
// activation followed by a full repaint, and the repaint alone; and the cost
// of drawing the eight textures.
#include "configurator/Textures.h"
#include "platform/controls/Appearance.h"
#include "presentation/Form1.h"
#include "presentation/MediaFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

enum Background : int { NoPicture = 0, TiledTexture = 1 };

// Activates the main screen again by showing and closing a window over it.
void reactivate() {
    class Over : public platform::Window {};
    auto* over = new Over;
    QTimer::singleShot(0, over, [over] { over->Unload(); });
    over->ShowModal();
}

// The main screen on the demo media folder, maximised, with the background
// the benchmark's argument names; null (and the benchmark skipped) when the
// media cannot be made.
struct MainScreen {
    QTemporaryDir media;
    presentation::Form1* main = nullptr;

    MainScreen(benchmark::State& state) {
        QProcess tool;
        tool.start(QStringLiteral(TOLVANE_DEMO_MEDIA_TOOL), {media.path()});
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
            state.SkipWithError("the demo media tool failed");
            return;
        }
        mediafolder::setMediaFolderPath(media.path());
        main = new presentation::Form1;
        main->Load();
        main->Show();
        if (state.range(0) == TiledTexture) {
            main->setPicture(configurator::texturePicture(configurator::Texture::Stone));
        }
        QApplication::processEvents();
        state.counters["width"] = main->width();
        state.counters["height"] = main->height();
    }

    ~MainScreen() {
        if (main != nullptr) {
            main->Timer1->setEnabled(false);
            delete main;
        }
        mediafolder::setMediaFolderPath(QString());
    }
};

void BM_ActivationAndRepaint(benchmark::State& state) {
    MainScreen screen(state);
    if (screen.main == nullptr) {
        return;
    }
    for (auto _ : state) {
        reactivate();
        screen.main->repaint();
    }
}
BENCHMARK(BM_ActivationAndRepaint)
    ->ArgName("tiled")
    ->Arg(NoPicture)
    ->Arg(TiledTexture)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_Repaint(benchmark::State& state) {
    MainScreen screen(state);
    if (screen.main == nullptr) {
        return;
    }
    for (auto _ : state) {
        screen.main->repaint();
    }
}
BENCHMARK(BM_Repaint)
    ->ArgName("tiled")
    ->Arg(NoPicture)
    ->Arg(TiledTexture)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Drawing all eight textures, as the configurator's first opening in a run does.
void BM_DrawTextures(benchmark::State& state) {
    for (auto _ : state) {
        for (int n = 0; n < configurator::kTextureCount; ++n) {
            benchmark::DoNotOptimize(
                configurator::drawTexture(static_cast<configurator::Texture>(n)));
        }
    }
}
BENCHMARK(BM_DrawTextures)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // An offscreen screen of 1920 x 1080 pixels at 96 dpi.
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screen.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920,
                       "height": 1080, "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})") < 0) {
        return 1;
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
    QApplication application(argc, argv);
    platform::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
