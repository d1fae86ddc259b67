#include "platform/dialogs/CommonDialog.h"

#include "platform/Failure.h"
#include "platform/dialogs/DialogService.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/help/HelpWindow.h"
#include "platform/printing/Printer.h"

#include <string>

namespace platform {

CommonDialog::CommonDialog(QObject* parent) : QObject(parent) {}

void CommonDialog::cancelled() const {
    if (m_cancelError) {
        throw Failure(FailureKind::Cancelled, "Cancel was selected");
    }
}

bool CommonDialog::isCancelError(const Failure& failure) {
    return failure.kind() == FailureKind::Cancelled;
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
    m_copies = answer.settings.copies;
    printing::setCurrentSettings(answer.settings);
}

void CommonDialog::ShowHelp() {
    if (m_helpFile.isEmpty()) {
        throw Failure(FailureKind::NotFound, "No help file was named");
    }
    help::HelpWindow::showHelp(disk::resolve(m_helpFile), m_helpCommand);
}

void CommonDialog::setAction(int code) {
    switch (code) {
        case ActionPrinter:
            ShowPrinter();
            return;
        case ActionHelp:
            ShowHelp();
            return;
        default:
            throw Failure(FailureKind::Refused,
                          "The common dialog has no dialog " + std::to_string(code));
    }
}

}  // namespace platform
