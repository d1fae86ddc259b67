#include "formats/media/MidiFile.h"

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

// Feeds arbitrary bytes to the MIDI file check. A file it accepts has its
// Standard MIDI File inside the bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace formats::media;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto midi = checkMidiFile(bytes);
    if (midi && (midi->offset < 0 || midi->size < 14 || midi->offset > bytes.size() - midi->size ||
                 midi->trackCount < 1 || midi->events < midi->trackCount)) {
        __builtin_trap();
    }
    return 0;
}
