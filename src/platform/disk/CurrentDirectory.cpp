/*
 * Keeps the program's current drive and one current folder per drive in a single process-wide
 * State that is filled lazily. currentDrive, currentFolder, changeDrive and changeFolder first run
 * start(), which records the working directory and its volume only once. driveOf asks the mount
 * table about the canonical nearest existing path and falls back to QStorageInfo; the change
 * functions store its answer. resolve joins relative names to currentFolder(), and reset empties
 * the state so the next call reads the working directory again.
 */
#include "platform/disk/CurrentDirectory.h"

#include "platform/Failure.h"
#include "platform/disk/MountTable.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <algorithm>

namespace platform::disk {

namespace {

struct State {
    // Set by start() on first use; reset() clears it so the working directory is read again.
    bool started = false;
    QString drive;
    QHash<QString, QString> folders;  // drive root -> current folder on it
};

State& state() {
    static State s;
    return s;
}

// The nearest ancestor of `path` that exists, so that QStorageInfo can name
// its volume.
QString nearestExisting(const QString& path) {
    // A relative path is made absolute against the process working directory here, not through
    // resolve().
    QString probe =
        QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    while (!QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).path();
        // At the root, path() gives the same name back, so the loop stops there even if nothing
        // exists.
        if (parent == probe) {
            break;
        }
        probe = parent;
    }
    return probe;
}

void start() {
    State& s = state();
    if (s.started) {
        return;
    }
    s.started = true;
    const QString cwd = QDir::currentPath();
    s.drive = driveOf(cwd);
    s.folders.insert(s.drive, cwd);
}

}  // namespace

QString driveOf(const QString& path) {
    // The mount table the kernel keeps, read again only when it changed.
    const QString canonical = QFileInfo(nearestExisting(path)).canonicalFilePath();
    // Empty when the nearest existing name cannot be canonicalised; the Qt look-up below then
    // decides.
    if (!canonical.isEmpty()) {
        if (const std::optional<QString> root = mountPointHolding(canonical))
            return *root;
    }
    // Without a mount table to read, as Qt finds the volume.
    QStorageInfo volume(nearestExisting(path));
    if (!volume.isValid() || volume.rootPath().isEmpty()) {
        throw Failure(FailureKind::NotFound, "no mounted volume holds " + path.toStdString());
    }
    return volume.rootPath();
}

QStringList drives() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && !roots.contains(volume.rootPath())) {
            roots.append(volume.rootPath());
        }
    }
    // Longest root first, so a prefix scan meets /media/usb before /.
    std::sort(roots.begin(), roots.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return roots;
}

QString currentDrive() {
    start();
    return state().drive;
}

QString currentFolder(const QString& drive) {
    start();
    const State& s = state();
    const QString which = drive.isEmpty() ? s.drive : drive;
    // A drive never given a folder answers with its own root, e.g. "/media/usb" gives
    // "/media/usb".
    return s.folders.value(which, which);
}

void changeDrive(const QString& path) {
    start();
    state().drive = driveOf(path);
}

void changeFolder(const QString& folder) {
    start();
    const QString absolute = resolve(folder);
    if (!QFileInfo(absolute).isDir()) {
        throw Failure(FailureKind::NotFound, "not a folder: " + absolute.toStdString());
    }
    // Stored under the folder's own drive, which need not be the current one.
    state().folders.insert(driveOf(absolute), absolute);
}

QString resolve(const QString& name) {
    if (QDir::isAbsolutePath(name)) {
        return QDir::cleanPath(name);
    }
    return QDir::cleanPath(currentFolder() + QLatin1Char('/') + name);
}

void reset() {
    state() = State{};
}

}  // namespace platform::disk
