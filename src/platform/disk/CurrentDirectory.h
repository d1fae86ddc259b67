#pragma once

#include <QString>
#include <QStringList>

namespace platform::disk {

// The program's current drive and its current folder on each drive. A "drive"
// is a mounted volume, named by its root path ("/", "/media/usb"); the drive of
// a path is the volume that holds it. Every relative file name the program uses
// is looked up in the current folder of the current drive, never in the
// process's working directory, which this module leaves alone.
//
// At start the current drive is the volume of the process's working directory
// and its current folder is that directory; any other drive's current folder is
// its root until changed.

// The root path of the volume that holds `path` (which need not exist; its
// nearest existing ancestor decides). Throws Failure when no volume holds it.
QString driveOf(const QString& path);

// The mounted volumes, as root paths, longest first.
QStringList drives();

QString currentDrive();

// The current folder of the given drive (of the current drive if empty).
QString currentFolder(const QString& drive = QString());

// Makes the drive that holds `path` the current drive; its current folder is
// left as it was. Throws Failure when `path` lies on no mounted volume.
void changeDrive(const QString& path);

// Makes `folder` the current folder of its own drive and leaves the current
// drive as it was. A relative `folder` is resolved first. Throws Failure when
// it is not an existing folder.
void changeFolder(const QString& folder);

// An absolute name is returned cleaned; a relative one is joined to the
// current folder of the current drive.
QString resolve(const QString& name);

// Back to the start state; for tests that need a fresh program.
void reset();

}  // namespace platform::disk
