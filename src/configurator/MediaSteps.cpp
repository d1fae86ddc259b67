// The steps the "Video Clip" and ".WAV/MIDI" tabs share: picking a sound
// file, previewing it, and copying a chosen file into a sample or video slot.
#include "configurator/Config.h"
#include "platform/ErrorMode.h"
#include "platform/dialogs/DialogService.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/window/BusyWork.h"
#include "presentation/MediaFolder.h"

#include <optional>

namespace configurator {

using namespace platform;

namespace {

// The message box after a sample or video copy: its title, and its styles
// (information; and the stop icon when the copy failed).
const QString kCopyTitle = QStringLiteral("Ready..");
constexpr int kCopiedStyle = 80;
constexpr int kNotCopiedStyle = 16;

// Sets a progress bar's value as one step: a value out of its range is skipped.
void showProgress(ProgressBar* bar, int value) {
    step([&] { bar->setValue(value); });
}

}  // namespace

void Config::pickSoundFile(CommonDialog* dialog, const QString& filter, Label* chosenFile) {
    dialog->setFilter(filter);
    // The dialog does not raise a cancel (CancelError is off): after a cancel
    // the steps go on with the name the dialog still holds.
    if (!stopOnFailure([&] { dialog->setAction(CommonDialog::ActionOpen); })) {
        return;
    }
    Dudedi2->setFileName(dialog->FileName());
    chosenFile->setText(dialog->FileName());
    // Closes what Dudedi2 had open (a preview that plays stops) and opens the
    // file with the device type of the last preview.
    Dudedi2->setCommand(QStringLiteral("Open"));
}

void Config::previewSound(const QString& deviceType, CommonDialog* dialog) {
    Dudedi2->setDeviceType(deviceType);
    Dudedi2->setFileName(dialog->FileName());
    Dudedi2->setCommand(QStringLiteral("Open"));
    Dudedi2->setCommand(QStringLiteral("Play"));
    const qint32 position = Dudedi2->Position();
    const qint32 length = Dudedi2->Length();
    if (position == length) {
        Dudedi2->setCommand(QStringLiteral("Prev"));
    }
}

void Config::copyMediaToSlot(const MediaCopy& copy) {
    setMousePointer(MousePointer::Hourglass);
    showProgress(copy.bar, 5);
    // The row shows the path sent to its slot, whether the copy works or not.
    copy.copiedPath->setText(copy.chosenFile->Caption());
    showProgress(copy.bar, 10);
    if (copy.madeCurrent == MadeCurrent::DriveAndFolder) {
        step([] { mediafolder::makeMediaDriveCurrent(); });
    }
    step([] { mediafolder::makeMediaFolderCurrent(); });

    // The media folder, a separator and the slot's name, the separator even
    // after a folder path that ends in one: the main screen opens the same name.
    const QString target = mediafolder::joinedPathAlways(copy.slotFile);
    showProgress(copy.bar, copy.valueBeforeCopy);
    std::optional<Failure> failure;
    try {
        const QString chosen = copy.copiedPath->Caption();
        if (chosen.isEmpty()) {
            throw Failure(FailureKind::NotFound, "no file has been chosen");
        }
        // Resolved here: the current folder belongs to this thread.
        const QString source = disk::resolve(chosen);
        // The bytes go through the kernel on a thread of their own, so the
        // window keeps painting (hourglass, bar at its value) while it takes no input.
        runWithoutInput([&] { disk::copyFileAtomically(source, target); });
    } catch (const Failure& caught) {
        failure = caught;
    }
    // Fixed values, whatever the file's size: all of the bar's run comes after the copy.
    for (int count = 1; count <= 70; ++count) {
        showProgress(copy.bar, 25 + count);
    }
    showProgress(copy.bar, 100);
    if (!failure) {
        dialogs::MsgBox(copy.kind + QStringLiteral(" copied to hard drive and ready for use"),
                        kCopiedStyle, kCopyTitle);
    } else {
        dialogs::MsgBox(copy.kind + QStringLiteral(" not copied to hard drive: ") +
                            QString::fromStdString(failure->what()),
                        kNotCopiedStyle, kCopyTitle);
    }
    showProgress(copy.bar, 0);
    setMousePointer(MousePointer::Default);
}

}  // namespace configurator
