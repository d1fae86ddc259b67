// tolvane-demo-media <folder>: writes a complete demo media folder, every
// picture and text drawn or written by this tool.

#include "DemoMedia.h"
#include "HelpText.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    // Drawing text needs a platform, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tolvane-demo-media <folder>\n");
        return 2;
    }
    try {
        demo::writeDemoMedia(args.at(1));
        demo::writeHelpFile(args.at(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tolvane-demo-media: %s\n", error.what());
        return 1;
    }
    return 0;
}
