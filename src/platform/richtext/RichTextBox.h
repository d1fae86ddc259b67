#pragma once

#include "platform/Colour.h"

#include <QString>
#include <QTextEdit>

namespace platform {

// The rich-text box: shows an RTF document. LoadFile replaces the whole
// content with the file; on any failure the box keeps what it had.
class RichTextBox : public QTextEdit {
    Q_OBJECT

public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // fileType 0 is RTF (the only type the program uses). A relative name is
    // found in the current folder of the current drive. Throws Failure when the
    // file is missing, unreadable or not RTF.
    void LoadFile(const QString& fileName, int fileType = 0);

    void setBackColor(OleColour colour);
    OleColour backColor() const { return m_backColor; }

    // The document's plain text, as the box shows it.
    QString Text() const;

private:
    OleColour m_backColor = systemColour(SystemColour::Window);
};

}  // namespace platform
