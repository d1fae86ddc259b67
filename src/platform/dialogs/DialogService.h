#pragma once

#include "platform/dialogs/ColourDialogRequest.h"
#include "platform/dialogs/FileDialogRequest.h"
#include "platform/dialogs/FontDialogRequest.h"
#include "platform/dialogs/InsertObjectRequest.h"
#include "platform/printing/PrintSettings.h"

#include <QString>

class QWidget;

namespace platform::dialogs {

// What a printer dialog starts with: the choice it shows at first (printer
// or file, copies, paper, orientation, ...). The dialog has its usual caption.
struct PrinterDialogRequest {
    printing::PrintSettings start;
};

// How a printer dialog was closed: with OK and the whole choice, or cancelled.
struct PrinterDialogAnswer {
    bool accepted = false;
    printing::PrintSettings settings;

    static PrinterDialogAnswer ok(const printing::PrintSettings& settings) {
        return {true, settings};
    }
    // OK with `copies` on the printer `printerName` and its defaults otherwise.
    static PrinterDialogAnswer ok(int copies, const QString& printerName) {
        printing::PrintSettings settings;
        settings.copies = copies;
        settings.printerName = printerName;
        return ok(settings);
    }
    static PrinterDialogAnswer cancel() { return {}; }
};

// Every dialog and message box of the program goes through one service, so
// that tests can put a scripted stand-in in its place. The program itself
// always uses the real dialogs (QtDialogService).
class DialogService {
public:
    virtual ~DialogService() = default;

    // A modal message box; returns when the user has closed it.
    virtual void messageBox(const QString& text, int style, const QString& title) = 0;

    // A modal printer dialog; returns when the user has closed it.
    virtual PrinterDialogAnswer printerDialog(const PrinterDialogRequest& request) = 0;

    // A modal dialog that chooses an existing file to open.
    virtual FileDialogAnswer openDialog(const FileDialogRequest& request) = 0;

    // A modal dialog that chooses the name to save a file under. Without the
    // OverwritePrompt flag an existing file is taken without a question.
    virtual FileDialogAnswer saveDialog(const FileDialogRequest& request) = 0;

    // A modal colour dialog.
    virtual ColourDialogAnswer colourDialog(const ColourDialogRequest& request) = 0;

    // A modal font dialog.
    virtual FontDialogAnswer fontDialog(const FontDialogRequest& request) = 0;

    // A modal insert-object dialog; returns when the user has closed it.
    virtual InsertObjectAnswer insertObjectDialog(const InsertObjectRequest& request) = 0;
};

// The real dialogs, on Qt.
class QtDialogService : public DialogService {
public:
    void messageBox(const QString& text, int style, const QString& title) override;
    PrinterDialogAnswer printerDialog(const PrinterDialogRequest& request) override;
    FileDialogAnswer openDialog(const FileDialogRequest& request) override;
    FileDialogAnswer saveDialog(const FileDialogRequest& request) override;
    ColourDialogAnswer colourDialog(const ColourDialogRequest& request) override;
    FontDialogAnswer fontDialog(const FontDialogRequest& request) override;
    InsertObjectAnswer insertObjectDialog(const InsertObjectRequest& request) override;
};

// The service in use; the real one unless a test installed another.
DialogService& dialogService();

// Installs `service` (not owned); null puts the real dialogs back.
void setDialogService(DialogService* service);

// Shows a message box through the service in use.
void MsgBox(const QString& text, int style, const QString& title);

}  // namespace platform::dialogs
