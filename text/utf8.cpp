/*
 * Decodes UTF-8 one character at a time. utf8_character_at reads the length from the lead byte,
 * folds in the continuation bytes, and gives a length of 0 for a malformed form. is_valid_utf8
 * steps through a whole text with it.
 */
#include "text/utf8.h"

namespace text {

Utf8Character utf8_character_at(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty())
        return {};
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, lead};
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Leads c0 and c1 could only start overlong forms, and leads past f4 code points past
    // U+10FFFF, so they are refused.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return {};
    }
    if (text.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0u) != 0x80)
            return {};
        code = code << 6 | (byte(i) & 0x3fu);
    }
    // Indexed by length: a three-byte form must hold at least U+0800, so e0 80 80 is overlong.
    const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    if (code < shortest[length] || code > 0x10ffff || surrogate)
        return {};
    return {length, code};
}

bool is_valid_utf8(std::string_view text)
{
    while (!text.empty()) {
        const Utf8Character character = utf8_character_at(text);
        if (character.length == 0)
            return false;
        text.remove_prefix(character.length);
    }
    return true;
}

} // namespace text
