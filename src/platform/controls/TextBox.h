#pragma once

#include "platform/Colour.h"
#include "platform/controls/Appearance.h"

#include <QWidget>

class QLineEdit;
class QTextEdit;

namespace platform {

// Whether a text box holds one line or wraps its text over many.
enum class TextLines { Single, Multi };

// A text box: text the user types, on one line or over many.
//
// KeyPress is raised for every key press that delivers a character to the
// box (letters, digits, Backspace, control combinations such as Ctrl+V),
// before the character takes effect, with the character's code; the box then
// takes the character as usual. Change is raised after every change of the
// text, by the user or by code, also one that no key press delivered (the
// Delete key, a paste with the mouse, setText). Click is a left button
// pressed and released over the box.
//
// A multi-line box keeps its line breaks as carriage return and line feed in
// Text(), as the classic box does; it shows each break as a new line.
class TextBox : public QWidget {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr, TextLines lines = TextLines::Single);

    QString Text() const;
    void setText(const QString& text);

    // A locked box shows its text but the user cannot change it; code still can.
    bool Locked() const { return m_locked; }
    void setLocked(bool locked);

    // A character shown for each character of the text (a password box); an
    // empty one shows the text itself. Single-line boxes only, as in the classic box.
    QString PasswordChar() const { return m_passwordChar; }
    void setPasswordChar(const QString& character);

    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);

    OleColour backColor() const { return m_backColor; }
    void setBackColor(OleColour colour);

    // The editor that takes the keys: a line edit or a text edit. For tests
    // that need to send events to it.
    QWidget* editor() const;

signals:
    void KeyPress(int KeyAscii);
    void Change();
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyPasswordChar();
    void applyAlignment();

    TextLines m_lines;
    QLineEdit* m_line = nullptr;
    QTextEdit* m_multi = nullptr;
    bool m_locked = false;
    QString m_passwordChar;
    Alignment m_alignment = Alignment::Left;
    OleColour m_backColor = systemColour(SystemColour::Window);
    bool m_pressed = false;
};

}  // namespace platform
