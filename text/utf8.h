// Reading text as UTF-8, byte by byte: names come from the command line and
// the file system, where any bytes may stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace text {

// A character at the start of a text: its code point and the bytes it
// takes; a length of 0 when those bytes are no valid UTF-8 (a stray or
// missing continuation byte, an overlong form, a surrogate, a code point
// past U+10FFFF).
struct Utf8Character {
    std::size_t length = 0;
    std::uint32_t code = 0;
};

Utf8Character utf8_character_at(std::string_view text);

// Whether all of `text` is valid UTF-8.
bool is_valid_utf8(std::string_view text);

} // namespace text
