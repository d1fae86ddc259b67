#include "formats/Failure.h"
#include "formats/help/HelpFile.h"

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

// Feeds arbitrary bytes to the help file reader. A file it accepts is
// rendered topic by topic and must read back the same after writing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace formats::help;
    try {
        const HelpDocument document = readHelp(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        for (const HelpTopic& topic : document.topics) {
            static_cast<void>(topicHtml(document, topic));
        }
        if (!(readHelp(writeHelp(document)) == document)) {
            __builtin_trap();
        }
    } catch (const formats::Failure&) {
    }
    return 0;
}
