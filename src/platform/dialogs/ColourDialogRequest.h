#pragma once

#include "platform/Colour.h"

#include <QString>

namespace platform::dialogs {

// The flags of the colour dialog, with the classic values.
enum ColourDialogFlag : int {
    StartFromColour = 0x1,  // the dialog starts on the colour it holds; else on black
    FullOpen = 0x2,
    PreventFullOpen = 0x4,
};

// What a colour dialog starts with.
struct ColourDialogRequest {
    QString title;
    OleColour colour = 0;  // the colour chosen at first
    int flags = 0;         // ColourDialogFlag values
};

// How a colour dialog was closed: with a colour chosen or cancelled.
struct ColourDialogAnswer {
    bool accepted = false;
    OleColour colour = 0;

    static ColourDialogAnswer ok(OleColour colour) { return {true, colour}; }
    static ColourDialogAnswer cancel() { return {}; }
};

}  // namespace platform::dialogs
