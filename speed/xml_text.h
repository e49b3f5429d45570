// Text put into an SVG: always valid XML, whatever bytes it came from.
#pragma once

#include <string>
#include <string_view>

namespace speed {

// `text` with the XML specials as entities. Bytes that are not valid
// UTF-8, and control characters (XML forbids most), are shown as \xNN, and a
// backslash as \\, so that every name stays readable and distinct.
std::string xml_text(std::string_view text);

} // namespace speed
