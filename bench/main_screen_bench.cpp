// How long one activation of the main screen takes on the demo media folder:
// sixteen picture loads (eight into each animation) and two rich-text loads.
#include "platform/controls/Appearance.h"
#include "platform/disk/CurrentDirectory.h"
#include "presentation/Form1.h"
#include "presentation/MediaFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Activates the main screen again by showing and closing a window over it.
void reactivate() {
    class Over : public platform::Window {};
    auto* over = new Over;
    QTimer::singleShot(0, over, [over] { over->Unload(); });
    over->ShowModal();
}

void BM_MainScreenActivation(benchmark::State& state) {
    QTemporaryDir media;
    QProcess tool;
    tool.start(QStringLiteral(TOLVANE_DEMO_MEDIA_TOOL), {media.path()});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        state.SkipWithError("the demo media tool failed");
        return;
    }
    mediafolder::setMediaFolderPath(media.path());
    auto* main = new presentation::Form1;
    main->Load();
    main->Show();
    for (auto _ : state) {
        reactivate();
    }
    main->Timer1->setEnabled(false);
    delete main;
    mediafolder::setMediaFolderPath(QString());
}
BENCHMARK(BM_MainScreenActivation)->Unit(benchmark::kMillisecond);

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
