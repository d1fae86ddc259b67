#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"

#include <QByteArrayView>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Feeds arbitrary bytes to the RTF reader and builds the shown document from
// what it reads, tables and pictures included, so that the fuzzer reaches
// the picture loader through the document's pictures. Inputs that do not
// start with the RTF header are rejected at once, so most of the fuzzer's
// work goes past it.

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Documents need fonts, and fonts need a GUI application; the offscreen
    // platform gives one without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = formats::rtf::readRtf(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!document) {
        // Anything that is not read must say why.
        if (document.error().reason.isEmpty())
            std::abort();
        return 0;
    }
    static_cast<void>(document->plainText());
    QTextDocument shown;
    formats::rtf::toTextDocument(*document, shown);
    return 0;
}
