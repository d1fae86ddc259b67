#include "platform/controls/Label.h"

namespace platform {

Label::Label(const QString& caption, QWidget* parent, Alignment alignment, BorderStyle border)
    : QLabel(caption, parent) {
    // A caption is shown as it is written, also one that looks like markup
    // (a file name with "<" in it).
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == Alignment::Centre) {
        horizontal = Qt::AlignHCenter;
    } else if (alignment == Alignment::Right) {
        horizontal = Qt::AlignRight;
    }
    setAlignment(horizontal | Qt::AlignTop);
    if (border == BorderStyle::FixedSingle) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
    // Labels take the mouse themselves so that a click on one never reaches the window beneath.
    setAttribute(Qt::WA_NoMousePropagation);
}

}  // namespace platform
