// The handlers' steps that the two text tabs share, each told once on both
// editors: formatting the selection through the font dialog, opening a file
// into an editor, saving an editor while its selection goes to the main
// screen, and emptying an editor.
#include "configurator/Config.h"
#include "platform/ErrorMode.h"
#include "platform/dialogs/DialogService.h"
#include "presentation/MediaFolder.h"

#include <optional>

namespace configurator {

using namespace platform;

namespace {

// The Font dialog's flags of both tabs: screen and printer fonts (3), the
// Help button (4) and the effects (256: strike-through, underline, colour).
constexpr int kFontDialogFlags = 263;

constexpr int kNoticeStyle = 48;  // OK and an exclamation mark

void makeMediaFolderCurrent() {
    step([] { mediafolder::makeMediaDriveCurrent(); });
    step([] { mediafolder::makeMediaFolderCurrent(); });
}

// Loads `fileName` into `editor`: as rich text, or, when the file is no RTF,
// as plain text. Throws Failure when it is neither, or cannot be read.
void loadRichOrPlainText(RichTextBox* editor, const QString& fileName) {
    if (fileName.isEmpty()) {
        throw Failure(FailureKind::NotFound, "no file was chosen");
    }
    try {
        editor->LoadFile(fileName, 0);
    } catch (const Failure& failure) {
        if (failure.kind() != FailureKind::BadData) {
            throw;
        }
        editor->LoadFile(fileName, 1);
    }
}

QString loadFailureNotice(const QString& fileName, const Failure& failure) {
    if (fileName.isEmpty()) {
        return QStringLiteral("No file was chosen, so nothing was loaded.");
    }
    if (failure.kind() == FailureKind::BadData) {
        return QStringLiteral(
                   "Non-Text Data: %1 holds neither rich text nor plain text, so it "
                   "was not loaded.")
            .arg(fileName);
    }
    return QStringLiteral("%1 could not be loaded: %2").arg(fileName, failure.what());
}

QString saveFailureNotice(const QString& fileName, const Failure& failure) {
    return QStringLiteral(
               "%1 could not be saved: %2\n\nThe file on disk is as it was before. The selected "
               "text has gone to the main screen all the same.")
        .arg(fileName, failure.what());
}

}  // namespace

void Config::formatSelection(CommonDialog* dialog, RichTextBox* editor) {
    dialog->setCancelError(true);
    // Step-by-step from here; a cancelled dialog ends the handler at once.
    step([&] { dialog->setFlags(kFontDialogFlags); });
    if (!step([&] { dialog->setAction(CommonDialog::ActionFont); })) {
        return;
    }
    // A value the editor refuses is skipped; the ones after it still apply.
    step([&] { editor->setSelFontName(dialog->FontName()); });
    step([&] { editor->setSelBold(dialog->FontBold()); });
    step([&] { editor->setSelFontSize(dialog->FontSize()); });
    step([&] { editor->setSelItalic(dialog->FontItalic()); });
    step([&] { editor->setSelUnderline(dialog->FontUnderline()); });
    step([&] { editor->setSelStrikeThru(dialog->FontStrikethru()); });
    step([&] { editor->setSelColor(dialog->Color()); });
}

void Config::openIntoEditor(CommonDialog* dialog, RichTextBox* editor, const QString& loadedText,
                            const QString& loadedTitle) {
    // So that the dialog, while it holds no file name of its own, opens on the media folder.
    makeMediaFolderCurrent();
    // Step-by-step from here. A cancel is no failure: the load goes on with
    // the name the dialog holds, the file of its last confirmed open or none.
    step([&] { dialog->ShowOpen(); });
    const QString fileName = dialog->FileName();
    // A load that fails leaves the editor as it was and says so, instead of
    // announcing a file that never arrived.
    std::optional<Failure> failed;
    try {
        loadRichOrPlainText(editor, fileName);
    } catch (const Failure& failure) {
        failed = failure;
    }
    if (failed) {
        dialogs::MsgBox(loadFailureNotice(fileName, *failed), kNoticeStyle,
                        QStringLiteral("Cannot Load"));
    } else {
        dialogs::MsgBox(loadedText, 12, loadedTitle);
    }
}

void Config::saveAndUpdateMain(CommonDialog* dialog, RichTextBox* editor, RichTextBox* mainBox,
                               const QString& updatedText) {
    // So that the dialog, offering a bare name, opens on the media folder and saves there.
    makeMediaFolderCurrent();
    // Step-by-step from here; a cancelled dialog ends the handler at once.
    bool chosen = false;
    if (!step([&] { chosen = dialog->ShowSave(); }) || !chosen) {
        return;
    }
    const QString fileName = dialog->FileName();
    // The save replaces the file whole or not at all; a failure is told below.
    std::optional<Failure> failed;
    try {
        editor->SaveFile(fileName);
    } catch (const Failure& failure) {
        failed = failure;
    }
    // The main screen's box takes the selection whether or not the save worked.
    if (mainBox != nullptr) {
        step([&] { mainBox->setSelRTF(editor->SelRTF()); });
    }
    if (failed) {
        dialogs::MsgBox(saveFailureNotice(fileName, *failed), kNoticeStyle,
                        QStringLiteral("Cannot Save"));
    } else {
        dialogs::MsgBox(updatedText, 12, QStringLiteral("File Update"));
    }
}

void Config::emptyEditor(RichTextBox* editor) {
    editor->setText(QString());
    dialogs::MsgBox(QStringLiteral("Current Text Cleared"), 12, QStringLiteral("New File"));
}

}  // namespace configurator
