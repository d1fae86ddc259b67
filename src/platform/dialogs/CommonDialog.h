#pragma once

#include "platform/Colour.h"
#include "platform/Failure.h"
#include "platform/dialogs/FileDialogRequest.h"

#include <QObject>
#include <QString>

namespace platform {

// The common dialog control: no window of its own, it shows the standard
// dialogs when asked (open, save, colour, font, printer, help). Its
// properties are set at design time or by the handlers; a confirmed dialog
// writes back what was chosen (FileName, Color, the Font values, Copies). One
// object keeps its properties from one dialog to the next, whatever their
// kinds: a font dialog leaves FileName as the last open dialog set it.
//
// With CancelError set, a dialog the user cancels throws Failure (a cancel
// error, see isCancelError); otherwise a cancel just returns. Either way a
// cancel changes none of the properties.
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

    // Before an open or save dialog: the name it offers; a name with a folder
    // opens the dialog on that folder, a bare name (or none) on the current
    // folder of the current drive. After a confirmed one: the full path chosen.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }

    // The file types of the open and save dialogs: "description|pattern|…",
    // several patterns of one type joined by ";", a closing "|" allowed.
    QString Filter() const { return m_filter; }
    void setFilter(const QString& filter) { m_filter = filter; }

    // The dialog flags, with the classic values of each dialog kind
    // (FileDialogFlag, ColourDialogFlag, FontDialogFlag).
    int Flags() const { return m_flags; }
    void setFlags(int flags) { m_flags = flags; }

    // The colour of the colour dialog, and of the font dialog's effects.
    OleColour Color() const { return m_color; }
    void setColor(OleColour colour) { m_color = colour; }

    QString FontName() const { return m_fontName; }
    void setFontName(const QString& name) { m_fontName = name; }
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold) { m_fontBold = bold; }
    float FontSize() const { return m_fontSize; }
    void setFontSize(float points) { m_fontSize = points; }
    bool FontItalic() const { return m_fontItalic; }
    void setFontItalic(bool italic) { m_fontItalic = italic; }
    bool FontUnderline() const { return m_fontUnderline; }
    void setFontUnderline(bool underline) { m_fontUnderline = underline; }
    bool FontStrikethru() const { return m_fontStrikethru; }
    void setFontStrikethru(bool strikethru) { m_fontStrikethru = strikethru; }

    QString HelpFile() const { return m_helpFile; }
    void setHelpFile(const QString& file) { m_helpFile = file; }

    int HelpCommand() const { return m_helpCommand; }
    void setHelpCommand(int command) { m_helpCommand = command; }

    // The four dialogs below return whether the user confirmed the dialog
    // (false after a cancel when CancelError is not set), so that a handler
    // that ends on a cancel can tell without CancelError.

    // Shows the open dialog (modal) with DialogTitle, Filter and FileName. OK
    // sets FileName to the full path of the file chosen.
    bool ShowOpen();

    // Shows the save dialog (modal) as ShowOpen shows the open dialog. The
    // dialog asks before it replaces a file only with the OverwritePrompt flag.
    bool ShowSave();

    // Shows the colour dialog (modal); it starts on Color with the
    // StartFromColour flag, else on black. OK sets Color.
    bool ShowColor();

    // Shows the font dialog (modal), starting on the Font values and, with the
    // Effects flag, Color. OK sets the Font values and, with Effects, Color.
    bool ShowFont();

    // Shows the printer dialog (modal), starting from the last choice and
    // Copies. OK makes the whole choice (printer or PDF file, paper size,
    // orientation, ...) the one the program prints with and sets Copies; a
    // cancel changes nothing. DialogTitle, FileName and Filter play no part.
    void ShowPrinter();

    // Opens the help window on HelpFile (a relative name is found in the
    // current folder of the current drive) for HelpCommand, and returns at
    // once. Throws Failure when no help file is named.
    void ShowHelp();

    // Showing a dialog by its code: setting Action to ActionOpen is ShowOpen,
    // ActionSave ShowSave, ActionColour ShowColor, ActionFont ShowFont,
    // ActionPrinter ShowPrinter, ActionHelp ShowHelp. Any other code throws
    // Failure.
    void setAction(int code);

    // Whether `failure` is the error a cancelled dialog throws.
    static bool isCancelError(const Failure& failure);

private:
    void cancelled() const;
    dialogs::FileDialogRequest fileDialogRequest() const;
    bool takeChosenFile(const dialogs::FileDialogAnswer& answer, const QString& startFolder);

    bool m_cancelError = false;
    int m_copies = 1;
    QString m_dialogTitle;
    QString m_fileName;
    QString m_filter;
    int m_flags = 0;
    OleColour m_color = 0;
    QString m_fontName;
    bool m_fontBold = false;
    float m_fontSize = 0;
    bool m_fontItalic = false;
    bool m_fontUnderline = false;
    bool m_fontStrikethru = false;
    QString m_helpFile;
    int m_helpCommand = 0;
};

}  // namespace platform
