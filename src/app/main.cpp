#include "configurator/Config.h"
#include "platform/controls/Appearance.h"
#include "presentation/Form1.h"
#include "presentation/Preload.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    platform::installFontSubstitutions();
    // The main screen ends the program itself when it is unloaded; the start-up
    // window going away must not.
    QApplication::setQuitOnLastWindowClosed(false);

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
