/*
 * Builds media file names from slot numbers and finds the media folder: the program's own folder,
 * unless a path has been set. It also joins names onto that folder and makes it current. Every
 * path comes from mediaFolderPath, which cleans the folder and adds a trailing separator only at a
 * drive's root.
 */
#include "presentation/MediaFolder.h"

#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"

#include <QCoreApplication>
#include <QDir>

namespace mediafolder {

QString pictureFile(int slot) {
    return QStringLiteral("pix%1.bmp").arg(slot);
}

QString sampleFile(int slot) {
    // Slot 7 gives "midi1.mid" and slot 8 gives "midi2.mid"; any slot up to 6 gives a wave name.
    return slot <= 6 ? QStringLiteral("wave%1.wav").arg(slot)
                     : QStringLiteral("midi%1.mid").arg(slot - 6);
}

QString videoFile(int slot) {
    return QStringLiteral("video%1.avi").arg(slot);
}

namespace {

// A function-local static; while it is empty, the program's own folder is used.
QString& overriddenFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString mediaFolderPath() {
    QString folder =
        overriddenFolder().isEmpty() ? QCoreApplication::applicationDirPath() : overriddenFolder();
    folder = QDir::cleanPath(folder);
    // A volume's root is given with its separator, as a drive's root folder is.
    QString root;
    try {
        root = QDir::cleanPath(platform::disk::driveOf(folder));
    } catch (const platform::Failure&) {
        return folder;
    }
    // cleanPath drops a trailing separator, so "/media/usb/" as its own root cleans to
    // "/media/usb" and gets the separator back here.
    if (root == folder && !folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

void setMediaFolderPath(const QString& folder) {
    overriddenFolder() = folder;
}

QString joinedPathWithTest(const QString& name) {
    QString path = mediaFolderPath();
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path + name;
}

QString joinedPathAlways(const QString& name) {
    // At a root this doubles the separator: "/" becomes "//name".
    return mediaFolderPath() + QLatin1Char('/') + name;
}

void makeMediaFolderCurrent() {
    platform::disk::changeFolder(mediaFolderPath());
}

void makeMediaDriveCurrent() {
    platform::disk::changeDrive(mediaFolderPath());
}

}  // namespace mediafolder
