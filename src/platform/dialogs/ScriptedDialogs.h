#pragma once

#include "platform/dialogs/DialogService.h"

#include <QList>
#include <QString>

namespace platform::dialogs {

// A stand-in for the real dialogs in tests: it records every call and
// answers from what the test queued in advance. It installs itself while it
// lives and puts the real dialogs back when it goes.
//
// Each kind of dialog has its own queue of answers, taken first in, first
// out; a dialog whose queue is empty is cancelled, as a user who closes it
// at once would.
class ScriptedDialogs : public DialogService {
public:
    struct MessageBoxCall {
        QString text;
        int style = 0;
        QString title;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void messageBox(const QString& text, int style, const QString& title) override;
    PrinterDialogAnswer printerDialog(const PrinterDialogRequest& request) override;
    FileDialogAnswer openDialog(const FileDialogRequest& request) override;
    FileDialogAnswer saveDialog(const FileDialogRequest& request) override;
    ColourDialogAnswer colourDialog(const ColourDialogRequest& request) override;
    FontDialogAnswer fontDialog(const FontDialogRequest& request) override;
    InsertObjectAnswer insertObjectDialog(const InsertObjectRequest& request) override;

    // Queues the answer of the next printer dialog.
    void answerPrinterDialog(const PrinterDialogAnswer& answer) { m_printerAnswers.append(answer); }
    // Queues the answer of the next insert-object dialog.
    void answerInsertObjectDialog(const InsertObjectAnswer& answer) {
        m_insertObjectAnswers.append(answer);
    }

    // Queue the answers of the next open, save, colour and font dialogs.
    void answerOpenDialog(const FileDialogAnswer& answer) { m_openAnswers.append(answer); }
    void answerSaveDialog(const FileDialogAnswer& answer) { m_saveAnswers.append(answer); }
    void answerColourDialog(const ColourDialogAnswer& answer) { m_colourAnswers.append(answer); }
    void answerFontDialog(const FontDialogAnswer& answer) { m_fontAnswers.append(answer); }

    const QList<MessageBoxCall>& messageBoxes() const { return m_messageBoxes; }
    const QList<PrinterDialogRequest>& printerDialogs() const { return m_printerDialogs; }
    const QList<InsertObjectRequest>& insertObjectDialogs() const { return m_insertObjectDialogs; }

    // What each open, save, colour and font dialog was shown with, in order.
    const QList<FileDialogRequest>& openDialogs() const { return m_openDialogs; }
    const QList<FileDialogRequest>& saveDialogs() const { return m_saveDialogs; }
    const QList<ColourDialogRequest>& colourDialogs() const { return m_colourDialogs; }
    const QList<FontDialogRequest>& fontDialogs() const { return m_fontDialogs; }

private:
    // The next queued answer, or the cancelled one when none is left.
    template <typename Answer>
    static Answer takeAnswer(QList<Answer>& queue) {
        return queue.isEmpty() ? Answer::cancel() : queue.takeFirst();
    }

    QList<MessageBoxCall> m_messageBoxes;
    QList<PrinterDialogRequest> m_printerDialogs;
    QList<PrinterDialogAnswer> m_printerAnswers;
    QList<FileDialogRequest> m_openDialogs;
    QList<FileDialogAnswer> m_openAnswers;
    QList<FileDialogRequest> m_saveDialogs;
    QList<FileDialogAnswer> m_saveAnswers;
    QList<ColourDialogRequest> m_colourDialogs;
    QList<ColourDialogAnswer> m_colourAnswers;
    QList<FontDialogRequest> m_fontDialogs;
    QList<FontDialogAnswer> m_fontAnswers;
    QList<InsertObjectRequest> m_insertObjectDialogs;
    QList<InsertObjectAnswer> m_insertObjectAnswers;
};

}  // namespace platform::dialogs
