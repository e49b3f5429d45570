/*
 * Checks the progress output a run writes to standard error, in one of two shapes. drawn_and_wiped
 * splits the text at carriage returns and wants every line between them to match the progress
 * pattern, followed by a blank line at least as long as the last one. plain_lines splits the text
 * at newlines, wants no carriage return anywhere, and checks the last line against a closing form
 * of its own.
 */
#include "tests/support/progress_lines.h"

#include <regex>
#include <sstream>
#include <vector>

namespace {

// n separators give n + 1 pieces, empty ones included: "\rA\r" gives "", "A" and "".
std::vector<std::string> split_at(const std::string& text, char separator)
{
    std::vector<std::string> pieces{""};
    for (const char byte : text) {
        if (byte == separator)
            pieces.emplace_back();
        else
            pieces.back() += byte;
    }
    return pieces;
}

// The bytes, the percent when the total is known, and the speed and the
// time left once they are.
std::regex line_of(const std::string& verb)
{
    // Matches, for example, "wrote 1,024 bytes  50%  1.5 MB/s  0:00:01 left", followed by any
    // padding spaces; each optional part may be missing.
    return std::regex(verb + " [0-9,]+ bytes( +[0-9]{1,3}%)?(  [0-9,]+\\.[0-9] MB/s)?(  [0-9]+:[0-9]{2}:[0-9]{2} left)? *");
}

} // namespace

testing::AssertionResult drawn_and_wiped(const std::string& error_output, const std::string& verb)
{
    const std::regex line = line_of(verb);
    const std::vector<std::string> pieces = split_at(error_output, '\r');
    // "\rL\r   \r" is the shortest text that passes: the pieces "", "L", "   " and "", one line
    // and its wipe, starting and ending at a carriage return.
    if (pieces.size() < 4 || !pieces.front().empty() || !pieces.back().empty())
        return testing::AssertionFailure() << "no line drawn and wiped in " << testing::PrintToString(error_output);
    const std::string& last_line = pieces[pieces.size() - 3];
    const std::string& wipe = pieces[pieces.size() - 2];
    if (wipe.find_first_not_of(' ') != std::string::npos || wipe.size() < last_line.size())
        return testing::AssertionFailure() << "the last line is not wiped in " << testing::PrintToString(error_output);
    // Piece 0 is the empty text before the first carriage return; the last two pieces are the wipe
    // and the empty text after it.
    for (std::size_t i = 1; i + 2 < pieces.size(); ++i) {
        if (!std::regex_match(pieces[i], line))
            return testing::AssertionFailure() << "not a progress line: " << testing::PrintToString(pieces[i]);
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult plain_lines(const std::string& error_output, const std::string& verb, const std::string& last)
{
    const std::regex line = line_of(verb);
    std::vector<std::string> lines = split_at(error_output, '\n');
    // "x\n" gives the pieces "x" and "", so two pieces means one line that ended with its newline.
    if (lines.size() < 2 || !lines.back().empty() || error_output.find('\r') != std::string::npos)
        return testing::AssertionFailure() << "no plain lines in " << testing::PrintToString(error_output);
    lines.pop_back();
    for (const std::string& each : lines)
        if (!std::regex_match(each, line))
            return testing::AssertionFailure() << "not a progress line: " << testing::PrintToString(each);
    // `last` is read as part of a regular expression, followed by two spaces and a speed with one
    // decimal.
    if (!std::regex_match(lines.back(), std::regex(last + "  [0-9,]+\\.[0-9] MB/s")))
        return testing::AssertionFailure() << "the last line is not " << last << "...: " << lines.back();
    return testing::AssertionSuccess();
}
