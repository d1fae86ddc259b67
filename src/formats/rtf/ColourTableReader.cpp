/*
 * Builds colour entries from \red, \green and \blue words and appends the pending entry to
 * RtfDocument::colours at each ';' in the table's text, then resets it through start().
 */
#include "formats/rtf/ColourTableReader.h"

#include "formats/rtf/RtfLimits.h"

#include <algorithm>

namespace formats::rtf {

void ColourTableReader::start() {
    m_colour = RtfColour{};
    m_hasValue = false;
}

void ColourTableReader::word(Word word, int parameter) {
    // Out-of-range values are clamped, so \red300 stores 255 and \red-5 stores 0; words other than
    // the three return before marking a value.
    const auto component = static_cast<std::uint8_t>(std::clamp(parameter, 0, 255));
    switch (word) {
        case Word::Red:
            m_colour.red = component;
            break;
        case Word::Green:
            m_colour.green = component;
            break;
        case Word::Blue:
            m_colour.blue = component;
            break;
        default:
            return;
    }
    m_hasValue = true;
}

void ColourTableReader::text(QByteArrayView bytes) {
    for (char b : bytes) {
        if (b != ';')
            continue;
        // Past kMaxTableEntries a ';' drops its entry, but start() still clears the pending
        // components.
        if (m_document.colours.size() < kMaxTableEntries) {
            m_colour.automatic = !m_hasValue;
            m_document.colours.append(m_colour);
        }
        start();
    }
}

}  // namespace formats::rtf
