/*
 * Maps device type names to DeviceKind and checks a file's first twelve bytes against the RIFF or
 * MIDI signature its kind expects.
 */
#include "platform/media/MediaDevice.h"

#include "platform/Failure.h"
#include "platform/disk/RegularFile.h"

namespace platform {

std::optional<DeviceKind> deviceKindFromName(const QString& name) {
    // Surrounding spaces are trimmed, so " waveaudio " still matches.
    const QString trimmed = name.trimmed();
    if (trimmed.compare(QLatin1String("WaveAudio"), Qt::CaseInsensitive) == 0) {
        return DeviceKind::WaveAudio;
    }
    if (trimmed.compare(QLatin1String("Sequencer"), Qt::CaseInsensitive) == 0) {
        return DeviceKind::Sequencer;
    }
    if (trimmed.compare(QLatin1String("AviVideo"), Qt::CaseInsensitive) == 0) {
        return DeviceKind::AviVideo;
    }
    return std::nullopt;
}

bool fileContentMatches(DeviceKind kind, const QString& path) {
    QByteArray head;
    try {
        head = disk::RegularFile(path).readAt(0, 12);
    } catch (const Failure&) {
        // A file that cannot be opened or read matches no kind.
        return false;
    }
    // A file shorter than twelve bytes is never RIFF, yet a bare MIDI file still matches on its
    // first four bytes.
    const bool riff = head.size() == 12 && head.startsWith("RIFF");
    switch (kind) {
        case DeviceKind::WaveAudio:
            return riff && head.mid(8, 4) == "WAVE";
        case DeviceKind::AviVideo:
            return riff && head.mid(8, 4) == "AVI ";
        case DeviceKind::Sequencer:
            // A standard MIDI file, bare or wrapped in a RIFF MIDI (.rmi) file.
            return head.startsWith("MThd") || (riff && head.mid(8, 4) == "RMID");
    }
    // Reached only for a value outside the three kinds.
    return false;
}

}  // namespace platform
