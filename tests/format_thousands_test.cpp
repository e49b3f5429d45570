/*
 * Checks that util::format_thousands groups decimal digits in threes with commas, from zero up to
 * the largest 64-bit value.
 */
#include "util/format_thousands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"

using namespace util;

TEST(FormatThousands, GroupsDigitsInThrees)
{
    const struct {
        std::uint64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {65536, "65,536"},
        {1000000, "1,000,000"},
        {4294967295, "4,294,967,295"},
        {18446744073709551615u, "18,446,744,073,709,551,615"},
    };
    // The value is streamed after a failure so the failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(util::format_thousands(c.value, platform::end_orderly)), c.text) << c.value;
}
