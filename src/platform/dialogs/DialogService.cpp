#include "platform/dialogs/DialogService.h"

#include "platform/Failure.h"
#include "platform/dialogs/InsertObjectBox.h"
#include "platform/dialogs/MessageBoxStyle.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace platform::dialogs {

namespace {

DialogService* g_installed = nullptr;

QMessageBox::StandardButtons standardButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None:
            return QMessageBox::NoIcon;
        case MessageIcon::Stop:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void QtDialogService::messageBox(const QString& text, int style, const QString& title) {
    const MessageBoxStyle parts = interpretStyle(style);
    QMessageBox box(standardIcon(parts.icon), title, text, standardButtons(parts.buttons),
                    QApplication::activeWindow());
    box.exec();
}

PrinterDialogAnswer QtDialogService::printerDialog(const PrinterDialogRequest& request) {
    QPrinter printer(QPrinter::HighResolution);
    try {
        printing::applySettings(request.start, printer);
    } catch (const Failure&) {
        // A printer that has gone since: the dialog starts on the default one.
        printing::applySettings({}, printer);
    }
    if (request.start.printsToFile()) {
        printer.setOutputFileName(request.start.outputFileName);
    }
    printer.setCopyCount(request.start.copies);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // Every job of the program is printed whole: there are no pages to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) {
        return PrinterDialogAnswer::cancel();
    }
    return PrinterDialogAnswer::ok(printing::settingsOf(printer));
}

InsertObjectAnswer QtDialogService::insertObjectDialog(const InsertObjectRequest& request) {
    InsertObjectBox dialog(request, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) {
        return InsertObjectAnswer::cancel();
    }
    return dialog.answer();
}

DialogService& dialogService() {
    static QtDialogService real;
    return g_installed != nullptr ? *g_installed : real;
}

void setDialogService(DialogService* service) {
    g_installed = service;
}

void MsgBox(const QString& text, int style, const QString& title) {
    dialogService().messageBox(text, style, title);
}

}  // namespace platform::dialogs
