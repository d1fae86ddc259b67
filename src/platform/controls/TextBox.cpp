/*
 * Builds the text box on one Qt editor, a QLineEdit for a single line or a QTextEdit for many, and
 * maps each property onto whichever was made, so most methods branch on m_line. The editor's own
 * textChanged signal becomes Change. An event filter on the editor, and on the text edit's
 * viewport where its mouse events land, turns key and mouse events into KeyPress and Click. Text
 * crosses between CR LF and LF line breaks, and alignment is applied again after setText because
 * new text brings new blocks.
 */
#include "platform/controls/TextBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace platform {

namespace {

// Maps the control's alignment to Qt's horizontal flag; the return after the switch covers a value
// outside the enumerators and gives left.
Qt::Alignment horizontal(Alignment alignment) {
    switch (alignment) {
        case Alignment::Left:
            return Qt::AlignLeft;
        case Alignment::Right:
            return Qt::AlignRight;
        case Alignment::Centre:
            return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

}  // namespace

TextBox::TextBox(QWidget* parent, TextLines lines) : QWidget(parent), m_lines(lines) {
    // Mouse events the box does not take stop here instead of reaching the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    auto* layout = new QVBoxLayout(this);
    // Zero margins let the editor fill the whole control.
    layout->setContentsMargins(0, 0, 0, 0);
    if (lines == TextLines::Single) {
        m_line = new QLineEdit(this);
        connect(m_line, &QLineEdit::textChanged, this, [this] { emit Change(); });
        layout->addWidget(m_line);
    } else {
        m_multi = new QTextEdit(this);
        m_multi->setAcceptRichText(false);
        m_multi->setLineWrapMode(QTextEdit::WidgetWidth);
        // No scroll bars, as the classic box has none unless asked, and a
        // margin as thin as its own.
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multi->document()->setDocumentMargin(1);
        connect(m_multi, &QTextEdit::textChanged, this, [this] { emit Change(); });
        layout->addWidget(m_multi);
    }
    // Keys and a line edit's clicks arrive at the editor, but a text edit's clicks arrive at its
    // viewport, so both get the filter.
    editor()->installEventFilter(this);
    if (m_multi != nullptr) {
        m_multi->viewport()->installEventFilter(this);
    }
    // Focus given to the box passes to the editor, so typed keys reach it.
    setFocusProxy(editor());
    // The initializer only stored the default colour; this call puts it on the editor that now
    // exists.
    setBackColor(m_backColor);
}

QWidget* TextBox::editor() const {
    return m_line != nullptr ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_multi);
}

QString TextBox::Text() const {
    if (m_line != nullptr) {
        return m_line->text();
    }
    // QTextEdit separates lines with LF only; each is widened, so a box showing lines "a" and "b"
    // reads back "a\r\nb".
    QString text = m_multi->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TextBox::setText(const QString& text) {
    if (m_line != nullptr) {
        m_line->setText(text);
        return;
    }
    QString shown = text;
    // Reverses Text()'s widening, so text written with CR LF breaks reads back with the same
    // breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_multi->setPlainText(shown);
    // New text brings new blocks, so the stored alignment is applied to them again.
    applyAlignment();
}

void TextBox::setLocked(bool locked) {
    m_locked = locked;
    if (m_line != nullptr) {
        m_line->setReadOnly(locked);
    } else {
        m_multi->setReadOnly(locked);
    }
}

void TextBox::setPasswordChar(const QString& character) {
    // Only the first character is kept; an empty string turns password echo off.
    m_passwordChar = character.left(1);
    applyPasswordChar();
}

void TextBox::applyPasswordChar() {
    // A multi-line box never masks its text; the character is still stored and PasswordChar()
    // returns it.
    if (m_line == nullptr) {
        return;
    }
    if (m_passwordChar.isEmpty()) {
        m_line->setEchoMode(QLineEdit::Normal);
        // Clearing the sheet also removes the password character rule set below.
        m_line->setStyleSheet(QString());
        return;
    }
    // The sheet property takes the character's code as a decimal number, so "*" becomes 42.
    m_line->setEchoMode(QLineEdit::Password);
    // The style sheet is the one place Qt lets the password character be chosen.
    m_line->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                              .arg(m_passwordChar.at(0).unicode()));
}

void TextBox::setAlignment(Alignment alignment) {
    m_alignment = alignment;
    applyAlignment();
}

void TextBox::applyAlignment() {
    if (m_line != nullptr) {
        // A line edit takes its vertical placement in the same flags, so its text is kept
        // vertically centred.
        m_line->setAlignment(horizontal(m_alignment) | Qt::AlignVCenter);
        return;
    }
    // The document's default option is set first; the cursor pass below then aligns the blocks
    // already present.
    QTextOption option = m_multi->document()->defaultTextOption();
    option.setAlignment(horizontal(m_alignment));
    m_multi->document()->setDefaultTextOption(option);
    // The blocks there now carry their own format: align each of them too.
    // Changing only the format is no change of the text, so Change stays quiet.
    const QSignalBlocker quiet(m_multi);
    QTextCursor cursor(m_multi->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(horizontal(m_alignment));
    cursor.mergeBlockFormat(block);
}

void TextBox::setBackColor(OleColour colour) {
    m_backColor = colour;
    QWidget* box = editor();
    QPalette pal = box->palette();
    // Only the Base role changes, the background behind the text.
    pal.setColor(QPalette::Base, toQColor(colour, pal));
    box->setPalette(pal);
    if (m_multi != nullptr) {
        // A text edit paints its text area through its viewport, so the viewport needs the same
        // palette.
        m_multi->viewport()->setPalette(pal);
    }
}

bool TextBox::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Only key events at the editor itself are reported.
            if (watched != editor()) {
                break;
            }
            // Only a key that delivers a character raises KeyPress; Delete and
            // the arrows deliver none.
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Delete is excluded by its key code even when it carries text, so it raises Change
            // alone.
            if (!text.isEmpty() && key->key() != Qt::Key_Delete) {
                // Only the first UTF-16 unit is reported; the filter lets the event go on
                // afterwards, so the character takes effect after the signal.
                emit KeyPress(text.at(0).unicode());
            }
            break;
        }
        case QEvent::MouseButtonPress:
            // A left press anywhere in a watched widget arms the click.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                m_pressed = true;
            }
            break;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A release counts only after an armed press, and clearing m_pressed means one press
            // gives at most one Click.
            if (mouse->button() == Qt::LeftButton && m_pressed) {
                m_pressed = false;
                auto* widget = static_cast<QWidget*>(watched);
                // The position is in the watched widget's coordinates; a release dragged outside
                // it disarms without a Click.
                if (widget->rect().contains(mouse->position().toPoint())) {
                    emit Click();
                }
            }
            break;
        }
        default:
            break;
    }
    // The base filter returns false, so every event still reaches the editor.
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
