#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace platform {

// A colour as the program stores it: 0x00BBGGRR, red in the low byte; with the
// top bit set, the low byte is the index of a system colour instead.
using OleColour = std::uint32_t;

inline constexpr OleColour kSystemColourFlag = 0x80000000u;

// System colour indexes that the windows use by name.
enum class SystemColour : std::uint32_t {
    ButtonFace = 15,    // 0x8000000F
    ActiveBorder = 10,  // 0x8000000A
    WindowText = 8,     // 0x80000008
    Window = 5,         // 0x80000005
    ButtonText = 18,    // 0x80000012
};

constexpr OleColour systemColour(SystemColour c) {
    return kSystemColourFlag | static_cast<std::uint32_t>(c);
}

constexpr bool isSystemColour(OleColour c) {
    return (c & kSystemColourFlag) != 0;
}

// Whether the value is a colour at all: an RGB value (nothing above the low
// three bytes) or a system colour whose index the system colour table holds.
bool isKnownColour(OleColour colour);

// Plain RGB colours map directly; system colours map to the matching role of
// the given palette, or to the classic default where no role matches.
QColor toQColor(OleColour colour, const QPalette& palette);
QColor toQColor(OleColour colour);

// The inverse for plain colours: what a colour picked in a dialog is stored as.
OleColour fromQColor(const QColor& colour);

}  // namespace platform
