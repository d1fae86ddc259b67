#pragma once

#include "platform/Colour.h"

#include <QString>

namespace platform::dialogs {

// The flags of the font dialog that change what the user sees, with the
// classic values.
enum FontDialogFlag : int {
    ScreenFonts = 0x1,
    PrinterFonts = 0x2,
    ShowHelp = 0x4,
    Effects = 0x100,  // strike-through, underline and colour can be chosen too
};

// A font as the font dialog shows and returns it. The size is in points,
// single precision as the classic control keeps it.
struct FontChoice {
    QString name;
    float size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    OleColour colour = 0;

    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// What a font dialog starts with: an empty name or a size of 0 means the
// dialog's own default.
struct FontDialogRequest {
    QString title;
    FontChoice font;
    int flags = 0;  // FontDialogFlag values
};

// How a font dialog was closed: with a font chosen or cancelled. Without the
// Effects flag the dialog gives back the underline, strike-through and colour
// it started with.
struct FontDialogAnswer {
    bool accepted = false;
    FontChoice font;

    static FontDialogAnswer ok(const FontChoice& font) { return {true, font}; }
    static FontDialogAnswer cancel() { return {}; }
};

}  // namespace platform::dialogs
