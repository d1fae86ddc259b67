/*
 * Builds the configurator's controls and sets their text colours. Each maker creates one platform
 * control on `parent`, places it with placeTwips and hands it back for the caller to keep in a
 * member. The colour helpers work on Qt palettes: setTextColour puts one colour into all three
 * text roles of a control, and setCaptionColour first pins the frame's direct children to the
 * application's text colours so that only the frame's own caption takes the new one.
 */
#include "configurator/ControlLayout.h"

#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"

#include <QApplication>

namespace configurator::layout {

using namespace platform;

Label* label(QWidget* parent, const QString& caption, const TwipsRect& rect, BorderStyle border,
             Alignment alignment) {
    // The Label constructor takes alignment before border, the reverse of this maker's parameter
    // order.
    auto* control = new Label(caption, parent, alignment, border);
    placeTwips(control, rect);
    return control;
}

CommandButton* command(QWidget* parent, const QString& caption, const TwipsRect& rect) {
    auto* control = new CommandButton(caption, parent);
    placeTwips(control, rect);
    return control;
}

Image* image(QWidget* parent, const TwipsRect& rect) {
    auto* control = new Image(parent, BorderStyle::FixedSingle);
    placeTwips(control, rect);
    return control;
}

Frame* frame(QWidget* parent, const QString& caption, const TwipsRect& rect) {
    auto* control = new Frame(caption, parent);
    placeTwips(control, rect);
    return control;
}

TextBox* singleLineTextBox(QWidget* parent, const TwipsRect& rect) {
    auto* control = new TextBox(parent, TextLines::Single);
    placeTwips(control, rect);
    return control;
}

CheckBox* checkBox(QWidget* parent, const QString& name, const TwipsRect& rect) {
    auto* control = new CheckBox(name, parent);
    placeTwips(control, rect);
    return control;
}

void setTextColour(QWidget* control, OleColour colour) {
    QPalette pal = control->palette();
    // One colour for every role a control may draw text in: WindowText for labels and frames,
    // ButtonText for buttons, Text for edit boxes.
    const QColor text = toQColor(colour, pal);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Text, text);
    control->setPalette(pal);
}

void setCaptionColour(Frame* frame, OleColour colour) {
    // A palette passes on to the children: pin theirs to the usual text
    // colours before the frame takes its own.
    const QPalette usual = QApplication::palette();
    // Direct children only: grandchildren inherit from these children, whose text roles are pinned
    // below, so the frame's colour cannot reach them either.
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QPalette pal = child->palette();
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            // A role the child set itself (for instance through setTextColour) is kept; only a
            // role still inherited is pinned.
            if (!pal.isBrushSet(QPalette::Active, role)) {
                pal.setColor(role, usual.color(role));
            }
        }
        child->setPalette(pal);
    }
    // Last, so the frame's palette passes only to roles the children have not set, and none of
    // their text roles is still unset.
    setTextColour(frame, colour);
}

}  // namespace configurator::layout
