#pragma once

#include "platform/Failure.h"

#include <QObject>
#include <QString>

namespace platform {

// The common dialog control: no window of its own, it shows the standard
// dialogs when asked. Its properties are set at design time or by the
// handlers, and the printer dialog writes back the copies it was given.
//
// With CancelError set, a dialog the user cancels throws Failure (a cancel
// error, see isCancelError); otherwise a cancel just returns.
class CommonDialog : public QObject {
    Q_OBJECT

public:
    // The Action codes of the dialogs, as the classic control numbers them.
    enum ActionCode {
        ActionOpen = 1,
        ActionSave,
        ActionColour,
        ActionFont,
        ActionPrinter,
        ActionHelp
    };

    explicit CommonDialog(QObject* parent = nullptr);

    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool on) { m_cancelError = on; }

    // The number of copies: what the printer dialog starts with, and what it chose.
    int Copies() const { return m_copies; }
    void setCopies(int copies) { m_copies = copies; }

    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& title) { m_dialogTitle = title; }

    QString FileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }

    QString Filter() const { return m_filter; }
    void setFilter(const QString& filter) { m_filter = filter; }

    QString HelpFile() const { return m_helpFile; }
    void setHelpFile(const QString& file) { m_helpFile = file; }

    int HelpCommand() const { return m_helpCommand; }
    void setHelpCommand(int command) { m_helpCommand = command; }

    // Shows the printer dialog (modal), starting from the last choice and
    // Copies. OK makes the whole choice (printer or PDF file, paper size,
    // orientation, ...) the one the program prints with and sets Copies; a
    // cancel changes nothing. DialogTitle, FileName and Filter play no part.
    void ShowPrinter();

    // Opens the help window on HelpFile (a relative name is found in the
    // current folder of the current drive) for HelpCommand, and returns at
    // once. Throws Failure when no help file is named.
    void ShowHelp();

    // Showing a dialog by its code: setting Action to ActionPrinter is
    // ShowPrinter, to ActionHelp is ShowHelp. Codes of dialogs the program has
    // no use for yet throw Failure.
    void setAction(int code);

    // Whether `failure` is the error a cancelled dialog throws.
    static bool isCancelError(const Failure& failure);

private:
    void cancelled() const;

    bool m_cancelError = false;
    int m_copies = 1;
    QString m_dialogTitle;
    QString m_fileName;
    QString m_filter;
    QString m_helpFile;
    int m_helpCommand = 0;
};

}  // namespace platform
