#include "formats/picture/IcoDecoder.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Feeds arbitrary bytes to the icon or cursor file decoder. Every input must end
// in a picture or a failure with a reason: never a crash, a hang or a huge
// allocation. Run with files as arguments, it decodes each of them once.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!formats::picture::ico::sniff(bytes))
        return 0;
    const auto result = formats::picture::ico::decode(bytes);
    // A picture must have pixels, and an error must give its reason.
    if (result ? result->isNull() : result.error().reason.isEmpty())
        std::abort();
    return 0;
}
