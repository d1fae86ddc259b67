#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "formats/rtf/RtfWriter.h"

#include <QByteArrayView>
#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Reads arbitrary bytes as RTF, builds the document, writes it with the RTF
// writer (pictures in the form they were read in, as the rich-text box saves
// them) and reads that again: what was written must be 7-bit RTF that our
// reader takes, and the document built from it must hold the same text.

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Documents lay out text and pictures with fonts, and fonts need a GUI
    // application; the offscreen platform gives one without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace formats::rtf;
    const auto first =
        readRtf(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!first)
        return 0;
    QTextDocument built;
    toTextDocument(*first, built);

    const QHash<QString, RtfPicture> pictures = picturesByImageName(*first);
    RtfWriterOptions options;
    options.originalPicture = [&](const QString& name) -> const RtfPicture* {
        const auto found = pictures.constFind(name);
        return found == pictures.cend() ? nullptr : &*found;
    };
    const QByteArray written = writeRtf(built, options);
    if (!std::all_of(written.begin(), written.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::fprintf(stderr, "the writer wrote a byte outside 7-bit ASCII\n");
        std::abort();
    }
    const auto second = readRtf(written);
    if (!second) {
        std::fprintf(stderr, "the writer's output is not read as RTF\n");
        std::abort();
    }
    QTextDocument rebuilt;
    toTextDocument(*second, rebuilt);
    if (rebuilt.toRawText() != built.toRawText()) {
        std::fprintf(stderr, "the text changed:\n%s\n---\n%s\n", qPrintable(built.toRawText()),
                     qPrintable(rebuilt.toRawText()));
        std::abort();
    }
    return 0;
}
