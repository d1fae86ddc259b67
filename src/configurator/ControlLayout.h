#pragma once

#include "platform/Colour.h"
#include "platform/Twips.h"
#include "platform/controls/Appearance.h"

#include <QString>

class QWidget;

namespace platform {
class CheckBox;
class CommandButton;
class Frame;
class Image;
class Label;
class TextBox;
}  // namespace platform

// Makers of the configurator's controls in their design state, one call per
// line of a tab's layout table: each creates the control on `parent` and
// places it at `rect` (twips, relative to the parent's top-left corner).
namespace configurator::layout {

platform::Label* label(QWidget* parent, const QString& caption, const platform::TwipsRect& rect,
                       platform::BorderStyle border = platform::BorderStyle::None,
                       platform::Alignment alignment = platform::Alignment::Left);

platform::CommandButton* command(QWidget* parent, const QString& caption,
                                 const platform::TwipsRect& rect);

// A stretched image with a single-line border.
platform::Image* image(QWidget* parent, const platform::TwipsRect& rect);

platform::Frame* frame(QWidget* parent, const QString& caption, const platform::TwipsRect& rect);

platform::TextBox* singleLineTextBox(QWidget* parent, const platform::TwipsRect& rect);

// A check box whose caption is its own name, as the design leaves it.
platform::CheckBox* checkBox(QWidget* parent, const QString& name, const platform::TwipsRect& rect);

// The colour of a control's text (a label's caption, a button's caption).
void setTextColour(QWidget* control, platform::OleColour colour);

// The colour of a frame's caption alone: the controls inside keep their own
// colours, as they do on the classic frame.
void setCaptionColour(platform::Frame* frame, platform::OleColour colour);

}  // namespace configurator::layout
