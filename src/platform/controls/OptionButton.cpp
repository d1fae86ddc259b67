/*
 * Wraps a radio button with a settable fore colour, written into both text roles of its palette,
 * and with a DblClick signal that a left double click raises.
 */
#include "platform/controls/OptionButton.h"

#include <QMouseEvent>

namespace platform {

OptionButton::OptionButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
    setAttribute(Qt::WA_NoMousePropagation);
}

void OptionButton::setForeColor(OleColour colour) {
    m_foreColor = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, toQColor(colour));
    pal.setColor(QPalette::ButtonText, toQColor(colour));
    setPalette(pal);
}

void OptionButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click still presses the button as usual.
    QRadioButton::mouseDoubleClickEvent(event);
    // Only a left-button double click that lands inside the control selects the button and raises
    // DblClick.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        setChecked(true);
        emit DblClick();
    }
}

}  // namespace platform
