/*
 * Implements the test dialog service. Each dialog method appends its request to that kind's list,
 * then returns the next queued answer of the same kind through takeAnswer, or the cancelled answer
 * once the queue is empty. Message boxes are only recorded, since they return nothing. The
 * constructor and destructor register and unregister the object, tying the service to its
 * lifetime.
 */
#include "platform/dialogs/ScriptedDialogs.h"

namespace platform::dialogs {

ScriptedDialogs::ScriptedDialogs() {
    setDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    setDialogService(nullptr);
}

void ScriptedDialogs::messageBox(const QString& text, int style, const QString& title) {
    m_messageBoxes.append({text, style, title});
}

PrinterDialogAnswer ScriptedDialogs::printerDialog(const PrinterDialogRequest& request) {
    m_printerDialogs.append(request);
    // The request is recorded before the answer is taken, so a test sees the call even when the
    // dialog comes back cancelled.
    return takeAnswer(m_printerAnswers);
}

FileDialogAnswer ScriptedDialogs::openDialog(const FileDialogRequest& request) {
    m_openDialogs.append(request);
    return takeAnswer(m_openAnswers);
}

FileDialogAnswer ScriptedDialogs::saveDialog(const FileDialogRequest& request) {
    m_saveDialogs.append(request);
    return takeAnswer(m_saveAnswers);
}

ColourDialogAnswer ScriptedDialogs::colourDialog(const ColourDialogRequest& request) {
    m_colourDialogs.append(request);
    return takeAnswer(m_colourAnswers);
}

FontDialogAnswer ScriptedDialogs::fontDialog(const FontDialogRequest& request) {
    m_fontDialogs.append(request);
    return takeAnswer(m_fontAnswers);
}

InsertObjectAnswer ScriptedDialogs::insertObjectDialog(const InsertObjectRequest& request) {
    m_insertObjectDialogs.append(request);
    return takeAnswer(m_insertObjectAnswers);
}

}  // namespace platform::dialogs
