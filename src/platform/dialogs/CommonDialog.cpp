/*
 * Each Show method builds a request from the control's properties, hands it to the dialog service
 * in use, and on OK copies the answer back into those properties. A cancel goes through
 * cancelled(), which throws a Cancelled failure only when CancelError is on; otherwise the method
 * returns false, or just returns, before any property changes. The open and save dialogs share
 * fileDialogRequest, which splits FileName into a start folder and a bare name, and
 * takeChosenFile, which builds a full path from the answer. setAction reaches the same methods by
 * code.
 */
#include "platform/dialogs/CommonDialog.h"

#include "platform/Failure.h"
#include "platform/dialogs/DialogService.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/help/HelpWindow.h"
#include "platform/printing/Printer.h"

#include <QDir>
#include <QFileInfo>
#include <string>

namespace platform {

CommonDialog::CommonDialog(QObject* parent) : QObject(parent) {}

// Called on each cancel path; with CancelError off it returns and the caller reports false.
void CommonDialog::cancelled() const {
    if (m_cancelError) {
        throw Failure(FailureKind::Cancelled, "Cancel was selected");
    }
}

bool CommonDialog::isCancelError(const Failure& failure) {
    return failure.kind() == FailureKind::Cancelled;
}

dialogs::FileDialogRequest CommonDialog::fileDialogRequest() const {
    dialogs::FileDialogRequest request;
    request.title = m_dialogTitle;
    request.fileTypes = dialogs::parseFilter(m_filter);
    request.flags = m_flags;
    // Split at the last "/": "docs/a.txt" starts in docs as disk::resolve gives it and offers
    // "a.txt"; "/a.txt" starts at the root, since left(0) would be empty.
    const qsizetype slash = m_fileName.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        // A bare name, or none, starts in the current folder and is offered as it is.
        request.startFolder = disk::currentFolder();
        request.fileName = m_fileName;
    } else {
        request.startFolder =
            disk::resolve(slash == 0 ? QStringLiteral("/") : m_fileName.left(slash));
        request.fileName = m_fileName.mid(slash + 1);
    }
    return request;
}

bool CommonDialog::takeChosenFile(const dialogs::FileDialogAnswer& answer,
                                  const QString& startFolder) {
    if (!answer.accepted) {
        cancelled();
        return false;
    }
    // A relative answer is joined to the folder the dialog started in; either way cleanPath
    // removes "." and ".." parts and doubled slashes.
    m_fileName = QDir::isAbsolutePath(answer.path)
                     ? QDir::cleanPath(answer.path)
                     : QDir::cleanPath(startFolder + QLatin1Char('/') + answer.path);
    return true;
}

bool CommonDialog::ShowOpen() {
    const dialogs::FileDialogRequest request = fileDialogRequest();
    return takeChosenFile(dialogs::dialogService().openDialog(request), request.startFolder);
}

bool CommonDialog::ShowSave() {
    const dialogs::FileDialogRequest request = fileDialogRequest();
    return takeChosenFile(dialogs::dialogService().saveDialog(request), request.startFolder);
}

bool CommonDialog::ShowColor() {
    dialogs::ColourDialogRequest request;
    request.title = m_dialogTitle;
    request.flags = m_flags;
    // Without StartFromColour the dialog starts on 0, and Color stays as it was unless OK is
    // pressed.
    request.colour = (m_flags & dialogs::StartFromColour) != 0 ? m_color : 0;
    const dialogs::ColourDialogAnswer answer = dialogs::dialogService().colourDialog(request);
    if (!answer.accepted) {
        cancelled();
        return false;
    }
    m_color = answer.colour;
    return true;
}

bool CommonDialog::ShowFont() {
    dialogs::FontDialogRequest request;
    request.title = m_dialogTitle;
    request.flags = m_flags;
    request.font = {m_fontName,      m_fontSize,       m_fontBold, m_fontItalic,
                    m_fontUnderline, m_fontStrikethru, m_color};
    const dialogs::FontDialogAnswer answer = dialogs::dialogService().fontDialog(request);
    if (!answer.accepted) {
        cancelled();
        return false;
    }
    const dialogs::FontChoice& chosen = answer.font;
    m_fontName = chosen.name;
    m_fontSize = chosen.size;
    m_fontBold = chosen.bold;
    m_fontItalic = chosen.italic;
    m_fontUnderline = chosen.underline;
    m_fontStrikethru = chosen.strikethru;
    // Without Effects the chosen colour is dropped and Color keeps its value.
    if ((m_flags & dialogs::Effects) != 0) {
        m_color = chosen.colour;
    }
    return true;
}

void CommonDialog::ShowPrinter() {
    // The dialog starts from the last choice with this control's copies. Its
    // caption is the printer dialog's own: DialogTitle, FileName and Filter
    // belong to the file dialogs.
    dialogs::PrinterDialogRequest request;
    request.start = printing::currentSettings();
    request.start.copies = m_copies;
    const dialogs::PrinterDialogAnswer answer = dialogs::dialogService().printerDialog(request);
    if (!answer.accepted) {
        cancelled();
        return;
    }
    // Copies and the shared print settings change only together, after OK.
    m_copies = answer.settings.copies;
    printing::setCurrentSettings(answer.settings);
}

void CommonDialog::ShowHelp() {
    // An empty name throws NotFound before any window opens.
    if (m_helpFile.isEmpty()) {
        throw Failure(FailureKind::NotFound, "No help file was named");
    }
    help::HelpWindow::showHelp(disk::resolve(m_helpFile), m_helpCommand);
}

// The Show methods' results are dropped here; a cancel reaches the caller only as a thrown error
// when CancelError is on.
void CommonDialog::setAction(int code) {
    switch (code) {
        case ActionOpen:
            ShowOpen();
            return;
        case ActionSave:
            ShowSave();
            return;
        case ActionColour:
            ShowColor();
            return;
        case ActionFont:
            ShowFont();
            return;
        case ActionPrinter:
            ShowPrinter();
            return;
        case ActionHelp:
            ShowHelp();
            return;
        default:
            // For example code 7 throws Refused with "The common dialog has no dialog 7".
            throw Failure(FailureKind::Refused,
                          "The common dialog has no dialog " + std::to_string(code));
    }
}

}  // namespace platform
