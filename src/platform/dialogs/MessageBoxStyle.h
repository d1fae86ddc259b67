#pragma once

namespace platform::dialogs {

enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MessageIcon { None, Stop, Question, Exclamation, Information };

struct MessageBoxStyle {
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;

    friend bool operator==(const MessageBoxStyle&, const MessageBoxStyle&) = default;
};

// Splits a style value into its buttons (style & 0x0F) and its icon
// (style & 0xF0). A button code that means nothing shows an OK button; an icon
// code that means nothing (80 and 96 are passed) shows the defined icon whose
// code is nearest, the lower one on a tie.
MessageBoxStyle interpretStyle(int style);

}  // namespace platform::dialogs
