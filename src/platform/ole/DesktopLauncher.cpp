/*
 * Starts a desktop application on a file. openInDefaultApplication checks the file, refuses an
 * unsafe one, finds its type and asks a fresh DesktopApplications scan for the default entry.
 * startApplication turns that entry into a command and starts it.
 */
#include "platform/ole/DesktopLauncher.h"

#include "platform/Failure.h"
#include "platform/ole/DesktopApplications.h"
#include "platform/ole/ObjectSafety.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace platform::ole {

void startApplication(const DesktopEntry& entry, const QString& file) {
    const QStringList command = entry.commandFor(file);
    QProcess process;
    process.setProgram(command.first());
    process.setArguments(command.mid(1));
    process.setWorkingDirectory(entry.workingDirectory());
    // startDetached does not wait; the QProcess only carries settings, and destroying it leaves
    // the child running.
    if (!process.startDetached()) {
        throw Failure(FailureKind::Unreadable, "cannot start " + entry.id().toStdString() + ": " +
                                                   process.errorString().toStdString());
    }
}

void openInDefaultApplication(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile()) {
        throw Failure(FailureKind::NotFound, "no such file: " + file.toStdString());
    }
    // This runs before any lookup, so an unsafe file is refused even when no application would
    // open it.
    refuseUnsafeObject(file);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // The desktop is scanned on each call, so its current associations are used.
    const auto application = DesktopApplications::scan().defaultFor(type);
    if (!application) {
        throw Failure(FailureKind::NotFound,
                      "no application opens " + type.name().toStdString() + " files");
    }
    startApplication(*application, info.absoluteFilePath());
}

}  // namespace platform::ole
