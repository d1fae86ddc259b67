/*
 * Implements the dialog service on Qt: each method builds the matching Qt dialog, parented to the
 * active window, runs it modally with exec(), and turns the result into an answer struct whose
 * cancel() form has accepted false. dialogService() returns an installed replacement while one is
 * set, and otherwise a function-local QtDialogService made on first use; MsgBox and CommonDialog
 * reach the dialogs through it. Helpers in the unnamed namespace translate the message box style
 * and the file type list into Qt's buttons, icons and name filters.
 */
#include "platform/dialogs/DialogService.h"

#include "platform/Failure.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/dialogs/InsertObjectBox.h"
#include "platform/dialogs/MessageBoxStyle.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace platform::dialogs {

namespace {

// Not owned; null means the real service is used.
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
    // Reached only for a value outside the enumerators, and then the box has a single OK.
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

// A type's patterns as the file dialog matches them: every letter written as
// a choice of both cases, so that "*.rtf" lists "NOTES.RTF" too.
QString caseBlindPattern(const QString& pattern) {
    QString result;
    for (const QChar c : pattern) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // Characters without case, such as "*" and ".", are copied as they are: "*.rtf" becomes
        // "*.[rR][tT][fF]".
        if (lower != upper) {
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        } else {
            result += c;
        }
    }
    return result;
}

// The dialog's type list: each description with its patterns in brackets
// after it, which the dialog reads and does not show.
QStringList nameFilters(const QList<FileType>& types) {
    QStringList filters;
    for (const FileType& type : types) {
        QStringList patterns;
        for (const QString& pattern : type.patterns) {
            patterns << caseBlindPattern(pattern);
        }
        // For example "Text" with "*.txt" gives "Text (*.[tT][xX][tT])"; several patterns are
        // joined by spaces.
        filters << type.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

FileDialogAnswer runFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        // Open accepts only a file that exists; save accepts any name.
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        // The option is on, and the overwrite question skipped, when OverwritePrompt is clear.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & OverwritePrompt) == 0);
    }
    if (!request.title.isEmpty()) {
        dialog.setWindowTitle(request.title);
    }
    dialog.setDirectory(request.startFolder);
    if (!request.fileTypes.isEmpty()) {
        dialog.setNameFilters(nameFilters(request.fileTypes));
    }
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
    // An accepted dialog with nothing selected is still answered as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return FileDialogAnswer::cancel();
    }
    // In either file mode one file is chosen, so the first selection is the answer.
    return FileDialogAnswer::ok(dialog.selectedFiles().first());
}

}  // namespace

void QtDialogService::messageBox(const QString& text, int style, const QString& title) {
    // The button pressed is not reported; the call only waits for the box to close.
    const MessageBoxStyle parts = interpretStyle(style);
    QMessageBox box(standardIcon(parts.icon), title, text, standardButtons(parts.buttons),
                    QApplication::activeWindow());
    box.exec();
}

PrinterDialogAnswer QtDialogService::printerDialog(const PrinterDialogRequest& request) {
    QPrinter printer(QPrinter::HighResolution);
    try {
        // Only a Failure is caught; default-constructed settings are then applied instead.
        printing::applySettings(request.start, printer);
    } catch (const Failure&) {
        // A printer that has gone since: the dialog starts on the default one.
        printing::applySettings({}, printer);
    }
    // The file name and copy count go on the printer after the settings, so they hold even when
    // the defaults were applied instead.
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
    // The dialog edits the printer in place, so the answer is read back from it.
    return PrinterDialogAnswer::ok(printing::settingsOf(printer));
}

FileDialogAnswer QtDialogService::openDialog(const FileDialogRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

FileDialogAnswer QtDialogService::saveDialog(const FileDialogRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptSave);
}

ColourDialogAnswer QtDialogService::colourDialog(const ColourDialogRequest& request) {
    // The dialog starts on the requested colour; on OK the chosen one is converted back to an OLE
    // colour.
    QColorDialog dialog(toQColor(request.colour), QApplication::activeWindow());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (!request.title.isEmpty()) {
        dialog.setWindowTitle(request.title);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return ColourDialogAnswer::cancel();
    }
    return ColourDialogAnswer::ok(fromQColor(dialog.selectedColor()));
}

FontDialogAnswer QtDialogService::fontDialog(const FontDialogRequest& request) {
    FontDialog dialog(request, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) {
        return FontDialogAnswer::cancel();
    }
    return FontDialogAnswer::ok(dialog.choice());
}

InsertObjectAnswer QtDialogService::insertObjectDialog(const InsertObjectRequest& request) {
    InsertObjectBox dialog(request, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) {
        return InsertObjectAnswer::cancel();
    }
    // On OK the box builds the whole answer itself.
    return dialog.answer();
}

DialogService& dialogService() {
    // Made on the first call and kept; the installed pointer is checked on every call, so
    // setDialogService(nullptr) brings this one back.
    static QtDialogService real;
    return g_installed != nullptr ? *g_installed : real;
}

void setDialogService(DialogService* service) {
    // The pointer is stored as given; the caller must keep the service alive while it is
    // installed.
    g_installed = service;
}

void MsgBox(const QString& text, int style, const QString& title) {
    dialogService().messageBox(text, style, title);
}

}  // namespace platform::dialogs
