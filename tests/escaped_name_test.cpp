// Names in the one-fact-per-line reports: every byte that would break a
// line or act on a terminal escaped, every other character as it is, and
// no two names alike.
#include "text/escaped_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EscapedName, EscapesControlsBackslashesAndBytesThatAreNoUtf8)
{
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"big.dat", "big.dat"},
        {"my file.dat", "my file.dat"},
        {"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80.dat", "caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80.dat"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\a\b\v\f", "\\a\\b\\v\\f"},
        {"back\\slash", "back\\\\slash"},
        // Read back, the escape of a backslash cannot be taken for another.
        {"\\x41", "\\\\x41"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        // C1 controls, valid UTF-8 all the same: the terminal acts on them.
        {"csi\xc2\x9b", "csi\\xc2\\x9b"},
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
        // No valid UTF-8: a stray continuation, a lead without its
        // continuation, an overlong form, a surrogate, past U+10FFFF.
        {"\x80", "\\x80"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc3(", "\\xc3("},
        {"\xe6\x97", "\\xe6\\x97"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::escaped_name(c.name), c.shown) << testing::PrintToString(c.name);
}

} // namespace
