/*
 * Appends JSON text to one string: callers open an object or array, add named members, then close
 * it, and `first_` tells key() whether a comma is due. Strings are escaped but bytes above 0x7F
 * pass through, while is_valid_utf8 and hex_bytes stand apart, testing a byte string or spelling
 * it in hex.
 */
#include "check/json_writer.h"

#include <cstdio>

namespace check {

// Rejects a lead byte of 10xxxxxx or 11111xxx, a sequence cut short by the end, overlong forms,
// values past 0x10FFFF and surrogates. For example, C0 80 decodes to 0, below the least 0x80 for
// two bytes, so it fails.
bool is_valid_utf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        std::uint32_t least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = point << 6 | (next & 0x3F);
        }
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Two lowercase digits per byte, high nibble first: byte 0xA7 gives "a7", so the result is twice
// the input's length.
std::string hex_bytes(std::string_view text)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 0x0F];
    }
    return hex;
}

void JsonWriter::quoted(std::string_view text)
{
    text_ += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            text_ += "\\\"";
            break;
        case '\\':
            text_ += "\\\\";
            break;
        case '\n':
            text_ += "\\n";
            break;
        case '\t':
            text_ += "\\t";
            break;
        case '\r':
            text_ += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                text_ += escape;
            } else {
                text_ += c;
            }
        }
    }
    text_ += '"';
}

// An empty name writes no key, for elements of an array; the comma goes before every member but
// the first of its container.
void JsonWriter::key(std::string_view name)
{
    if (!first_)
        text_ += ", ";
    first_ = false;
    if (!name.empty()) {
        quoted(name);
        text_ += ": ";
    }
}

void JsonWriter::string(std::string_view name, std::string_view value)
{
    key(name);
    quoted(value);
}

void JsonWriter::number(std::string_view name, std::uint64_t value)
{
    key(name);
    text_ += std::to_string(value);
}

void JsonWriter::real(std::string_view name, double value)
{
    key(name);
    char text[64];
    // Fixed notation with six decimals, so 2.5 gives 2.500000.
    std::snprintf(text, sizeof text, "%.6f", value);
    text_ += text;
}

void JsonWriter::boolean(std::string_view name, bool value)
{
    key(name);
    text_ += value ? "true" : "false";
}

void JsonWriter::null(std::string_view name)
{
    key(name);
    text_ += "null";
}

void JsonWriter::begin_object(std::string_view name)
{
    // Only the outermost object, begun on an empty string, has neither key nor comma before it.
    if (!text_.empty())
        key(name);
    text_ += '{';
    first_ = true;
}

void JsonWriter::end_object()
{
    // The closed container counts as a written member, so the next sibling gets its comma.
    text_ += '}';
    first_ = false;
}

void JsonWriter::begin_array(std::string_view name)
{
    key(name);
    text_ += '[';
    first_ = true;
}

void JsonWriter::end_array()
{
    text_ += ']';
    first_ = false;
}

} // namespace check
