#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// MCI's error numbers, as its command strings return them.
namespace mcierr {
inline constexpr quint32 kNone = 0;
inline constexpr quint32 kUnrecognizedKeyword = 259;
inline constexpr quint32 kUnrecognizedCommand = 261;
inline constexpr quint32 kInvalidDeviceName = 263;
inline constexpr quint32 kCannotLoadDriver = 266;
inline constexpr quint32 kMissingCommandString = 267;
inline constexpr quint32 kMissingStringArgument = 269;
inline constexpr quint32 kMissingParameter = 273;
inline constexpr quint32 kFileNotFound = 275;
inline constexpr quint32 kMissingDeviceName = 292;
inline constexpr quint32 kNoClosingQuote = 294;
inline constexpr quint32 kInvalidFile = 296;
inline constexpr quint32 kDuplicateAlias = 289;
}  // namespace mcierr

// Carries out one MCI command string, such as "play video1.avi fullscreen",
// and returns 0 or MCI's error number. A file name as a device is opened for
// the command (by its extension: .wav waveaudio, .mid/.rmi sequencer, .avi
// avivideo; relative names in the current folder of the current drive) and
// closes by itself when its playing ends. Playing returns at once and goes on
// in the event loop. Text results (of "status") go to `returnString`, cut to
// `returnLength` - 1 characters; both may be null/0. `callbackWindow` is
// accepted for the notify flag and otherwise unused.
quint32 mciSendString(const QString& command, QString* returnString, int returnLength,
                      qint64 callbackWindow);

}  // namespace platform
