/*
 * Splits a message-box style number into buttons from the low four bits and an icon from the next
 * four. A button code above RetryCancel keeps the default Ok. The icon bits go to the defined code
 * nearest them: 80 and 96 give Information.
 */
#include "platform/dialogs/MessageBoxStyle.h"

#include <cstdlib>

namespace platform::dialogs {

MessageBoxStyle interpretStyle(int style) {
    MessageBoxStyle result;
    const int buttons = style & 0x0F;
    if (buttons <= static_cast<int>(MessageButtons::RetryCancel)) {
        result.buttons = static_cast<MessageButtons>(buttons);
    }
    const int icon = style & 0xF0;
    struct Code {
        int value;
        MessageIcon icon;
    };
    static constexpr Code kIcons[] = {{0, MessageIcon::None},
                                      {16, MessageIcon::Stop},
                                      {32, MessageIcon::Question},
                                      {48, MessageIcon::Exclamation},
                                      {64, MessageIcon::Information}};
    // The search starts at None and moves only on a strictly smaller distance, so a tie keeps the
    // lower code; 112 is 48 from 64 and becomes Information.
    const Code* nearest = &kIcons[0];
    for (const Code& code : kIcons) {
        if (std::abs(code.value - icon) < std::abs(nearest->value - icon)) {
            nearest = &code;
        }
    }
    result.icon = nearest->icon;
    return result;
}

}  // namespace platform::dialogs
