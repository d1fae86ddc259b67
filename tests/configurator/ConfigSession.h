#pragma once

// The configurator as the program opens it: the main screen shown on a media
// folder, its Configure entry wired to show a fresh Config modally, and a way
// to act on the window while it is open.
#include "MediaFixture.h"
#include "configurator/Config.h"
#include "presentation/Form1.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

// Installs the opener main() installs: a new Config, shown modally.
inline void installConfiguratorOpener(
    const std::function<void(configurator::Config*)>& beforeShow = {}) {
    presentation::Form1::setConfiguratorOpener([beforeShow] {
        auto* config = new configurator::Config;
        if (beforeShow) {
            beforeShow(config);
        }
        config->ShowModal();
    });
}

inline presentation::Form1* shownMainScreen() {
    auto* main = new presentation::Form1;
    main->Load();
    main->Show();
    return main;
}

// Chooses "&Configure" on the main screen and runs `whileOpen` on the
// configurator once it is up. Returns when the configurator has closed; if
// `whileOpen` left it open, it is closed from its title bar.
inline void configure(presentation::Form1* main,
                      const std::function<void(configurator::Config*)>& whileOpen) {
    QTimer::singleShot(0, main, [&] {
        QPointer<configurator::Config> config =
            qobject_cast<configurator::Config*>(QApplication::activeModalWidget());
        if (config.isNull()) {
            QFAIL("the configurator is not the modal window");
        }
        whileOpen(config);
        if (!config.isNull() && config->isVisible()) {
            config->close();
        }
    });
    main->mconfig->trigger();
}
