/*
 * Turns a stored filter string into file types, pairing each "|"-separated description with the
 * ";"-separated patterns in the part after it.
 */
#include "platform/dialogs/FileDialogRequest.h"

namespace platform::dialogs {

QList<FileType> parseFilter(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.last().isEmpty()) {
        parts.removeLast();  // the closing bar
    }
    QList<FileType> types;
    // The loop steps two parts at a time: "A|*.a|B" gives one type, since "B" has no pattern part.
    // Empty patterns, as from ";;", are skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FileType type;
        type.description = parts[i];
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'))) {
            const QString trimmed = pattern.trimmed();
            if (!trimmed.isEmpty()) {
                type.patterns.append(trimmed);
            }
        }
        types.append(type);
    }
    return types;
}

}  // namespace platform::dialogs
