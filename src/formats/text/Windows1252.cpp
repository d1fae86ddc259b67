/*
 * Converts single bytes to and from UTF-16 code units for this code page, using a 32-entry table
 * for bytes 0x80 to 0x9F and the identity mapping for every other byte.
 */
#include "formats/text/Windows1252.h"

namespace formats::text {

namespace {

// Bytes 0x80 to 0x9F; 0 where the code page assigns nothing.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

std::optional<char16_t> fromWindows1252(unsigned char byte) {
    if (byte < 0x80 || byte >= 0xA0)
        return byte;
    const char16_t character = kHighControls[byte - 0x80];
    if (character == 0)
        return std::nullopt;
    return character;
}

std::optional<unsigned char> toWindows1252(char16_t character) {
    // Otherwise a linear search of the table. A zero entry can never match, because a zero
    // character returns above.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == character)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace formats::text
