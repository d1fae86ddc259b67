/*
 * Hands each command string to the single MciInterpreter and trims its text result to the caller's
 * length.
 */
#include "platform/media/Mci.h"

#include "platform/media/MciInterpreter.h"

namespace platform {

quint32 mciSendString(const QString& command, QString* returnString, int returnLength,
                      qint64 callbackWindow) {
    Q_UNUSED(callbackWindow);
    QString result;
    const quint32 error = MciInterpreter::instance().execute(command, &result);
    // With returnLength 5, "playing" comes back as "play"; a length of 0 or less gives empty text.
    if (returnString != nullptr) {
        *returnString = returnLength > 0 ? result.left(returnLength - 1) : QString();
    }
    return error;
}

}  // namespace platform
