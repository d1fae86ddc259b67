#include "formats/picture/WmfDecoder.h"

#include <QByteArrayView>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Feeds arbitrary bytes to the Windows metafile decoder. Every input must end
// in a picture or a failure with a reason: never a crash, a hang or a huge
// allocation. Run with files as arguments, it decodes each of them once.

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Pictures with text need fonts, and fonts need a GUI application; the
    // offscreen platform gives one without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!formats::picture::wmf::sniff(bytes))
        return 0;
    const auto result = formats::picture::wmf::decode(bytes);
    // A picture must have pixels, and an error must give its reason.
    if (result ? result->isNull() : result.error().reason.isEmpty())
        std::abort();
    return 0;
}
