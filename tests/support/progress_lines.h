// The companions' progress line as a test reads it from standard error:
// drawn in place and wiped on a console, plain lines elsewhere.
#pragma once

#include <gtest/gtest.h>
#include <string>

// One line or more, each drawn from the start of the line with `verb`
// first ("wrote", "checked"), then the line blanked and the cursor back at
// its start: nothing else.
testing::AssertionResult drawn_and_wiped(const std::string& error_output, const std::string& verb);

// Plain lines with `verb` first, each ended by a newline and none drawn in
// place, the last one `last` followed by its speed.
testing::AssertionResult plain_lines(const std::string& error_output, const std::string& verb,
                                     const std::string& last);
