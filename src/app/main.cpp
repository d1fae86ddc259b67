#include "configurator/Config.h"
#include "platform/Memory.h"
#include "platform/controls/Appearance.h"
#include "presentation/Form1.h"
#include "presentation/Preload.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    platform::setUpMemory();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    platform::installFontSubstitutions();
    // Closing the program's last window (its close box, Alt+F4, a window
    // manager's close request) ends the program as Exit does: the event loop
    // ends and the media devices close with it. The start-up window going away
    // at the acceptance button is no close: the main screen is loaded by then.
    QApplication::setQuitOnLastWindowClosed(true);

    // The main screen's Configure entry shows a fresh configurator each time.
    presentation::Form1::setConfiguratorOpener([] {
        auto* config = new configurator::Config;
        config->ShowModal();
    });

    // The start-up window is the first window and the only way in.
    auto* preload = new presentation::Preload();
    preload->Load();
    preload->Show();
    return QApplication::exec();
}
