// The lines of a usage text.
#pragma once

#include <string>

namespace text {

// "  --fill zero|alphabet|char   the fill\n": the option, then its
// description from the thirtieth column, or on a line of its own past an
// option too long for that.
std::string option_line(const std::string& option, const std::string& description);

} // namespace text
