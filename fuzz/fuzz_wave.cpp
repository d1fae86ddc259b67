#include "formats/media/WaveFile.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstddef>
#include <cstdint>

// Feeds arbitrary bytes to the WAV header reader, as the file's prefix and as
// a file of that size or of a size the header does not expect. What it
// accepts must lie inside the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace formats::media;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const qint64 fileSize : {qint64(size), qint64(size) / 2, qint64(size) * 3}) {
        const auto wave = readWaveHeader(bytes, fileSize);
        if (!wave) {
            continue;
        }
        if (wave->dataOffset < 0 || wave->dataSize < 0 ||
            wave->dataSize > fileSize - std::min(wave->dataOffset, fileSize) ||
            wave->formatExtension.size() > kWaveFormatChunkLimit) {
            __builtin_trap();
        }
        static_cast<void>(wave->lengthMs());
    }
    return 0;
}
