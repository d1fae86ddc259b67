#pragma once

#include <optional>

namespace formats::text {

// Windows code page 1252, the Western code page of RTF files and old text
// files: Latin-1 with printable characters in 0x80 to 0x9F, five of which are
// unassigned.

// The character of a byte; nothing for the five unassigned bytes.
std::optional<char16_t> fromWindows1252(unsigned char byte);

// The byte of a character, if the code page has one.
std::optional<unsigned char> toWindows1252(char16_t character);

}  // namespace formats::text
