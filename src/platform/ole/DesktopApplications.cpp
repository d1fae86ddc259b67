/*
 * Builds a snapshot of the installed desktop entries and mimeapps.list associations, then answers
 * which application opens a MIME type. scan fills four tables once: entry files by id, ids in
 * precedence order, each list file's three groups in precedence order, and the ids that list each
 * type. defaultFor asks defaultForExactly about the type and then its ancestors. That method tries
 * defaults, then added associations less removals, then MimeType listings. Every candidate must
 * pass usableEntry, which reads the entry file again and checks canOpenDocuments.
 */
#include "platform/ole/DesktopApplications.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace platform::ole {

namespace {

// mimeapps.list files are small; a far larger one is not read.
constexpr qint64 kMaxListBytes = qint64{4} * 1024 * 1024;

// The canonical name of a type name as written in a list (which may use an alias).
QString canonicalType(const QString& name) {
    // The database is static, so it is built once for all calls. An unknown name comes back
    // unchanged, so lists and entries key their tables by the same form.
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(name);
    return type.isValid() ? type.name() : name;
}

// The file names of mimeapps.list in one folder, the current desktop's first.
QStringList listNames() {
    QStringList names;
    // For example, XDG_CURRENT_DESKTOP "GNOME:Unity" gives gnome-mimeapps.list,
    // unity-mimeapps.list, then mimeapps.list; when it is unset, only mimeapps.list is used.
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        names << desktop.toLower() + QStringLiteral("-mimeapps.list");
    }
    names << QStringLiteral("mimeapps.list");
    return names;
}

// The "applications" folders in which desktop entries and the deprecated
// data-folder mimeapps.list live, highest precedence first.
QStringList applicationFolders() {
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

}  // namespace

DesktopApplications DesktopApplications::scan() {
    DesktopApplications desktop;

    // Desktop entries: the id is the path below the applications folder with
    // "/" as "-"; the first folder that has an id wins.
    for (const QString& folder : applicationFolders()) {
        QStringList ids;
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                           QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (files.hasNext()) {
            const QString path = files.next();
            // For example, <folder>/kde/foo.desktop becomes the id "kde-foo.desktop".
            QString id = QDir(folder).relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (!desktop.m_entryPaths.contains(id)) {
                desktop.m_entryPaths.insert(id, path);
                ids << id;
            }
        }
        // Sorting makes the order within one folder independent of how the directory is iterated,
        // so m_listedBy orders its ids the same way on every scan.
        ids.sort();
        desktop.m_entryIds << ids;
    }
    for (const QString& id : desktop.m_entryIds) {
        // An unreadable entry adds no types, but it stays in m_entryPaths, so usableEntry will
        // still try it and reject it there.
        const auto entry = DesktopEntry::read(desktop.m_entryPaths.value(id), id);
        if (!entry) {
            continue;
        }
        for (const QString& type : entry->mimeTypes()) {
            desktop.m_listedBy[canonicalType(type)] << id;
        }
    }

    // The association lists, highest precedence first.
    QStringList listFolders =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    listFolders << applicationFolders();
    for (const QString& folder : listFolders) {
        for (const QString& name : listNames()) {
            QFile file(folder + QLatin1Char('/') + name);
            if (!QFileInfo(file).isFile() || file.size() > kMaxListBytes ||
                !file.open(QIODevice::ReadOnly)) {
                continue;
            }
            Associations associations;
            // This is null outside the three known groups, so keys under any other group are
            // ignored.
            QHash<QString, QStringList>* group = nullptr;
            for (const QString& rawLine :
                 QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
                const QString line = rawLine.trimmed();
                if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
                    continue;
                }
                if (line.startsWith(QLatin1Char('['))) {
                    group = line == QLatin1String("[Default Applications]") ? &associations.defaults
                            : line == QLatin1String("[Added Associations]") ? &associations.added
                            : line == QLatin1String("[Removed Associations]")
                                ? &associations.removed
                                : nullptr;
                    continue;
                }
                const qsizetype equals = line.indexOf(QLatin1Char('='));
                // A key repeated in one file appends to its list rather than replacing it. A line
                // with no "=", or one that starts with "=", is dropped.
                if (group != nullptr && equals > 0) {
                    (*group)[canonicalType(line.left(equals).trimmed())] +=
                        splitDesktopList(line.mid(equals + 1).trimmed());
                }
            }
            // Each readable file adds one Associations, even an empty one, so m_associations
            // follows folder order and then name order.
            desktop.m_associations << associations;
        }
    }
    return desktop;
}

std::optional<DesktopEntry> DesktopApplications::defaultFor(const QMimeType& type) const {
    if (!type.isValid()) {
        return std::nullopt;
    }
    QStringList names{type.name()};
    names << type.allAncestors();
    for (const QString& name : names) {
        if (auto entry = defaultForExactly(name)) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopApplications::defaultForExactly(const QString& typeName) const {
    for (const Associations& list : m_associations) {
        // Defaults are taken before any removal is applied, so a default stands even where a list
        // removes it; a higher list's default wins over a lower one's.
        for (const QString& id : list.defaults.value(typeName)) {
            if (auto entry = usableEntry(id)) {
                return entry;
            }
        }
    }
    // An association removed in a list holds for that list's own additions
    // and for every list and entry of lower precedence.
    QStringList removed;
    // removed grows as the lists are walked, so a list's removals cover its own added ids and
    // every later list. For example, an id removed in the user list but added in a system list is
    // skipped.
    for (const Associations& list : m_associations) {
        removed << list.removed.value(typeName);
        for (const QString& id : list.added.value(typeName)) {
            if (!removed.contains(id)) {
                if (auto entry = usableEntry(id)) {
                    return entry;
                }
            }
        }
    }
    // MimeType listings are checked only after every list's removals are gathered, so any list can
    // remove one.
    for (const QString& id : m_listedBy.value(typeName)) {
        if (!removed.contains(id)) {
            if (auto entry = usableEntry(id)) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopApplications::usableEntry(const QString& id) const {
    // Only ids found by scan count. The file is read again here, so any change since the scan is
    // seen.
    const auto path = m_entryPaths.constFind(id);
    if (path == m_entryPaths.constEnd()) {
        return std::nullopt;
    }
    auto entry = DesktopEntry::read(*path, id);
    if (!entry || !entry->canOpenDocuments()) {
        return std::nullopt;
    }
    return entry;
}

}  // namespace platform::ole
