#include "platform/dialogs/CommonDialog.h"

#include "platform/Failure.h"
#include "platform/dialogs/DialogService.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/help/HelpWindow.h"
#include "platform/printing/Printer.h"

#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr char kCancelMessage[] = "Cancel was selected";

}  // namespace

CommonDialog::CommonDialog(QObject* parent) : QObject(parent) {}

void CommonDialog::cancelled() const {
    if (m_cancelError) {
        throw Failure(kCancelMessage);
    }
}

bool CommonDialog::isCancelError(const std::exception& failure) {
    return std::strcmp(failure.what(), kCancelMessage) == 0;
}

void CommonDialog::ShowPrinter() {
    dialogs::PrinterDialogRequest request;
    request.title = m_dialogTitle;
    request.copies = m_copies;
    request.printerName = printing::currentPrinterName();
    const dialogs::PrinterDialogAnswer answer = dialogs::dialogService().printerDialog(request);
    if (!answer.accepted) {
        cancelled();
        return;
    }
    m_copies = answer.copies;
    printing::setCurrentPrinterName(answer.printerName);
}

void CommonDialog::ShowHelp() {
    if (m_helpFile.isEmpty()) {
        throw Failure("No help file was named");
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
            throw Failure("The common dialog has no dialog " + std::to_string(code));
    }
}

}  // namespace platform
