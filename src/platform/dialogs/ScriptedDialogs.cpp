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
    return takeAnswer(m_printerAnswers);
}

InsertObjectAnswer ScriptedDialogs::insertObjectDialog(const InsertObjectRequest& request) {
    m_insertObjectDialogs.append(request);
    return takeAnswer(m_insertObjectAnswers);
}

}  // namespace platform::dialogs
