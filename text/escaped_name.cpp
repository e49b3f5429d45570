/*
 * Turns a name into printable text one UTF-8 character at a time. escaped_name reads each
 * character with utf8_character_at and keeps printable characters as they are. It doubles a
 * backslash, and turns control characters and bytes that are no valid UTF-8 into C escapes or \xNN
 * through hex_escapes, which builds on hex_bytes.
 */
#include "text/escaped_name.h"

#include "text/utf8.h"

namespace text {

namespace {

// The C escape of a control character that has one, or 0.
char c_escape(unsigned char byte)
{
    switch (byte) {
    case '\a':
        return 'a';
    case '\b':
        return 'b';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\v':
        return 'v';
    case '\f':
        return 'f';
    case '\r':
        return 'r';
    default:
        return 0;
    }
}

// C0 and C1 controls and DEL: a terminal acts on them instead of showing
// them.
bool is_control(std::uint32_t code)
{
    // DEL (0x7f) and the C1 range count as controls: U+009F is one, while U+00A0 is not.
    return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

} // namespace

std::string escaped_name(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    while (!name.empty()) {
        const Utf8Character character = utf8_character_at(name);
        // A byte that starts no valid character is taken alone, so the loop always moves on by at
        // least one byte and reads what follows afresh: "\xff" then "a" gives "\xff" and "a".
        const std::size_t length = character.length == 0 ? 1 : character.length;
        const std::string_view bytes = name.substr(0, length);
        if (character.length == 0 || is_control(character.code)) {
            // Only a one-byte control can have a C escape; a two-byte C1 control such as U+0085
            // (bytes c2 85) becomes "\xc2\x85".
            if (const char escape = character.length == 1 ? c_escape(bytes[0]) : 0)
                out += {'\\', escape};
            else
                out += hex_escapes(bytes);
        } else if (bytes[0] == '\\') {
            // Doubled so that a name holding a backslash and an n reads "\\n", apart from a line
            // break's "\n".
            out += "\\\\";
        } else {
            out += bytes;
        }
        name.remove_prefix(length);
    }
    return out;
}

std::string hex_bytes(std::string_view bytes)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 0x0f];
    }
    return hex;
}

std::string hex_escapes(std::string_view bytes)
{
    const std::string hex = hex_bytes(bytes);
    std::string escapes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        escapes += "\\x" + hex.substr(i, 2);
    return escapes;
}

} // namespace text
