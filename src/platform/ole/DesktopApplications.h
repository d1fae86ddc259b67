#pragma once

#include "platform/ole/DesktopEntry.h"

#include <QHash>
#include <QList>
#include <QMimeType>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::ole {

// The desktop's applications and its choice of application for each type of
// document, read once from the XDG folders as they are now:
// - the desktop entries in the "applications" folder of $XDG_DATA_HOME and of
//   each folder of $XDG_DATA_DIRS (an earlier folder's entry hides a later
//   one with the same id);
// - the mimeapps.list files, highest precedence first: in $XDG_CONFIG_HOME,
//   each folder of $XDG_CONFIG_DIRS, then the "applications" folders of
//   $XDG_DATA_HOME and $XDG_DATA_DIRS; in each folder the current desktop's
//   "<desktop>-mimeapps.list" (from $XDG_CURRENT_DESKTOP) before the plain one.
// This follows freedesktop.org's rules for MIME application associations.
class DesktopApplications {
public:
    // Reads the desktop as it is now.
    static DesktopApplications scan();

    // The application that opens documents of `type`: the first usable entry
    // named under [Default Applications]; failing that, the first usable one
    // under [Added Associations] or among the entries that list the type in
    // their MimeType key, less those under [Removed Associations]. When the
    // type itself has none, its parent types are asked, nearest first.
    // "Usable" is DesktopEntry::canOpenDocuments(). Nothing when none is.
    std::optional<DesktopEntry> defaultFor(const QMimeType& type) const;

private:
    // One mimeapps.list file's three groups: type name to desktop ids.
    struct Associations {
        QHash<QString, QStringList> defaults;
        QHash<QString, QStringList> added;
        QHash<QString, QStringList> removed;
    };

    std::optional<DesktopEntry> defaultForExactly(const QString& typeName) const;
    std::optional<DesktopEntry> usableEntry(const QString& id) const;

    QHash<QString, QString> m_entryPaths;    // desktop id to its file
    QStringList m_entryIds;                  // in the order their folders take precedence
    QList<Associations> m_associations;      // highest precedence first
    QHash<QString, QStringList> m_listedBy;  // type name to the ids whose MimeType lists it
};

}  // namespace platform::ole
