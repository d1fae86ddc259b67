#include "formats/media/AviFile.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// Feeds arbitrary bytes to the AVI structure check, read through the same
// kind of reader the player gives it. What it accepts has a frame size in
// bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace formats::media;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ReadAt read = [&bytes](qint64 offset, qint64 count) {
        if (offset < 0 || offset > bytes.size() || count < 0) {
            return QByteArray();
        }
        return bytes.mid(offset, count);
    };
    const auto avi = readAviStructure(read, bytes.size());
    if (avi && (avi->width <= 0 || avi->height <= 0 || avi->videoFrames < 0)) {
        __builtin_trap();
    }
    return 0;
}
