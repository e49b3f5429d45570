/*
 * Builds JSON text by appending to text_. Every member goes through key, which puts ", " before
 * each member but the first of its object or array, as first_ records. begin_object and
 * begin_array set first_ so their first member needs no comma, and end_object and end_array clear
 * it so the member after the close gets one. Values go through quoted, and paths that are no valid
 * UTF-8 go as hex.
 */
#include "text/json_writer.h"

#include <cstdio>

#include "text/escaped_name.h"
#include "text/utf8.h"

namespace text {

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

void JsonWriter::key(std::string_view name)
{
    if (!first_)
        text_ += ", ";
    first_ = false;
    // An empty name writes no key, as an element of an array has none.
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

void JsonWriter::path(std::string_view name, std::string_view path)
{
    if (is_valid_utf8(path))
        string(name, path);
    else
        string(std::string(name) + "_hex", hex_bytes(path));
}

void JsonWriter::begin_object(std::string_view name)
{
    // The outermost object, with text_ still empty, gets neither key nor comma.
    if (!text_.empty())
        key(name);
    text_ += '{';
    first_ = true;
}

void JsonWriter::end_object()
{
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

} // namespace text
