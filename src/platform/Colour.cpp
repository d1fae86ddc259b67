#include "platform/Colour.h"

#include <QGuiApplication>

namespace platform {

namespace {

struct SystemEntry {
    std::uint32_t index;
    bool hasRole;
    QPalette::ColorRole role;
    QRgb classic;  // used where the palette has no matching role
};

// Indexes follow the classic system colour table.
constexpr SystemEntry kSystemColours[] = {
    {0, false, QPalette::Window, qRgb(192, 192, 192)},           // scroll bar
    {1, false, QPalette::Window, qRgb(0, 128, 128)},             // desktop
    {2, true, QPalette::Highlight, qRgb(0, 0, 128)},             // active caption
    {3, false, QPalette::Window, qRgb(128, 128, 128)},           // inactive caption
    {4, true, QPalette::Window, qRgb(192, 192, 192)},            // menu
    {5, true, QPalette::Base, qRgb(255, 255, 255)},              // window
    {6, true, QPalette::Shadow, qRgb(0, 0, 0)},                  // window frame
    {7, true, QPalette::WindowText, qRgb(0, 0, 0)},              // menu text
    {8, true, QPalette::Text, qRgb(0, 0, 0)},                    // window text
    {9, true, QPalette::HighlightedText, qRgb(255, 255, 255)},   // caption text
    {10, true, QPalette::Midlight, qRgb(192, 192, 192)},         // active border
    {11, true, QPalette::Midlight, qRgb(192, 192, 192)},         // inactive border
    {12, true, QPalette::Mid, qRgb(128, 128, 128)},              // application workspace
    {13, true, QPalette::Highlight, qRgb(0, 0, 128)},            // highlight
    {14, true, QPalette::HighlightedText, qRgb(255, 255, 255)},  // highlight text
    {15, true, QPalette::Button, qRgb(192, 192, 192)},           // button face
    {16, true, QPalette::Dark, qRgb(128, 128, 128)},             // button shadow
    {17, true, QPalette::PlaceholderText, qRgb(128, 128, 128)},  // grey text
    {18, true, QPalette::ButtonText, qRgb(0, 0, 0)},             // button text
    {19, false, QPalette::Window, qRgb(192, 192, 192)},          // inactive caption text
    {20, true, QPalette::Light, qRgb(255, 255, 255)},            // button highlight
    {21, true, QPalette::Shadow, qRgb(0, 0, 0)},                 // 3D dark shadow
    {22, true, QPalette::Midlight, qRgb(223, 223, 223)},         // 3D light
    {23, true, QPalette::ToolTipText, qRgb(0, 0, 0)},            // info text
    {24, true, QPalette::ToolTipBase, qRgb(255, 255, 225)},      // info background
};

}  // namespace

bool isKnownColour(OleColour colour) {
    if (!isSystemColour(colour))
        return (colour & 0xFF000000u) == 0;
    if ((colour & ~kSystemColourFlag & ~0xFFu) != 0)
        return false;
    const std::uint32_t index = colour & 0xFF;
    for (const auto& entry : kSystemColours) {
        if (entry.index == index)
            return true;
    }
    return false;
}

QColor toQColor(OleColour colour, const QPalette& palette) {
    if (!isSystemColour(colour)) {
        return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>((colour >> 16) & 0xFF));
    }
    const std::uint32_t index = colour & 0xFF;
    for (const auto& entry : kSystemColours) {
        if (entry.index == index) {
            return entry.hasRole ? palette.color(QPalette::Active, entry.role)
                                 : QColor(entry.classic);
        }
    }
    // An index the table does not know: black, as an undefined system colour reads.
    return QColor(Qt::black);
}

QColor toQColor(OleColour colour) {
    return toQColor(colour, QGuiApplication::palette());
}

OleColour fromQColor(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return static_cast<OleColour>(rgb.red()) | (static_cast<OleColour>(rgb.green()) << 8) |
           (static_cast<OleColour>(rgb.blue()) << 16);
}

}  // namespace platform
