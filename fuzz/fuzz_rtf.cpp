#include "formats/rtf/RtfReader.h"

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

// Feeds arbitrary bytes to the RTF reader. Inputs that do not start with the
// RTF header are rejected at once, so most of the fuzzer's work goes past it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = formats::rtf::readRtf(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (document)
        static_cast<void>(document->plainText());
    return 0;
}
