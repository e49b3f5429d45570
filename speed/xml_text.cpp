#include "speed/xml_text.h"

#include "text/escaped_name.h"
#include "text/utf8.h"

namespace speed {

namespace {

// The length of the valid UTF-8 sequence at the start of `text` that XML
// allows and that shows as itself (no controls: a name with a line break
// in it shows the break), or 0.
std::size_t allowed_sequence(std::string_view text)
{
    const text::Utf8Character character = text::utf8_character_at(text);
    const std::uint32_t code = character.code;
    const bool control = code < 0x20 || code == 0x7f;
    const bool forbidden = code == 0xfffe || code == 0xffff;
    return control || forbidden ? 0 : character.length;
}

} // namespace

std::string xml_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = allowed_sequence(text);
        if (length == 0) {
            out += text::hex_escapes(text.substr(0, 1));
            text.remove_prefix(1);
            continue;
        }
        switch (text[0]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

} // namespace speed
