/*
 * Lays out one option of a usage text with its description at a fixed column.
 */
#include "text/usage_text.h"

namespace text {

namespace {

constexpr std::size_t DESCRIPTION_COLUMN = 30;
constexpr std::size_t INDENT = 2;

} // namespace

std::string option_line(const std::string& option, const std::string& description)
{
    std::string line(INDENT, ' ');
    line += option;
    // An option of up to 27 characters, 29 with its indent, is padded to column 30; a longer one
    // puts the description on the next line, after 30 spaces.
    line += line.size() + 1 <= DESCRIPTION_COLUMN ? std::string(DESCRIPTION_COLUMN - line.size(), ' ')
                                                  : "\n" + std::string(DESCRIPTION_COLUMN, ' ');
    return line + description + "\n";
}

} // namespace text
