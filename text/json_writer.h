// A JSON object written as text, member by member, for the reports that
// scripts read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

class JsonWriter {
public:
    // Members of the object (or of the nested object) being written.
    void string(std::string_view key, std::string_view value);
    void number(std::string_view key, std::uint64_t value);
    void real(std::string_view key, double value);
    void boolean(std::string_view key, bool value);
    void null(std::string_view key);
    // A path as `key` when it is valid UTF-8, else its bytes in hex as `key`
    // with "_hex" after it: exact either way.
    void path(std::string_view key, std::string_view path);

    // A member holding an object or an array; end_object and end_array
    // close them. An empty key opens an element of an array.
    void begin_object(std::string_view key = {});
    void end_object();
    void begin_array(std::string_view key);
    void end_array();

    // The text, once every object and array is closed.
    const std::string& text() const { return text_; }

private:
    void key(std::string_view key);
    void quoted(std::string_view text);

    std::string text_;
    bool first_ = true;
};

} // namespace text
