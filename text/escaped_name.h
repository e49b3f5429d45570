// Names as the one-fact-per-line reports print them: a name from the
// command line or the file system may hold any byte, and a line break or a
// terminal's control sequence in it would break the report's lines or the
// terminal.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `name` with C escapes: \n, \t and the other C escapes of control
// characters, \\ for a backslash, and \xNN for every other control byte and
// every byte that is no valid UTF-8. Spaces and printable characters, in
// any script, stay as they are, so two names never read the same.
std::string escaped_name(std::string_view name);

// Bytes as lower-case hex digits, two a byte: "ff01".
std::string hex_bytes(std::string_view bytes);
// The same, each byte after \x: "\xff\x01".
std::string hex_escapes(std::string_view bytes);

} // namespace text
