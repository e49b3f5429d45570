#include "util/byte_size.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace util;

TEST(ByteSize, ReadsNumbersWithTheirUnits)
{
    const struct {
        const char* text;
        std::uint64_t bytes;
    } cases[] = {
        {"0", 0},
        {"5000000", 5000000},
        {"007", 7},
        {"18446744073709551615", UINT64_MAX},
        {"1K", 1000},
        {"5M", 5000000},
        {"8G", 8000000000},
        {"2T", 2000000000000},
        {"1KiB", 1024},
        {"64KiB", 65536},
        {"3MiB", 3145728},
        {"4GiB", 4294967296},
        {"1TiB", 1099511627776},
        {"16777215TiB", 16777215ull * 1099511627776},
        {"18446744073709551K", 18446744073709551000u},
    };
    for (const auto& c : cases) {
        std::uint64_t bytes = 12345;
        EXPECT_TRUE(util::parse_byte_size(c.text, bytes)) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

TEST(ByteSize, RefusesWhatIsNoWholeSizeOrOverflows)
{
    const char* const refused[] = {
        "", "K", "-1", "+1", " 1", "1 ", "1.5G", "1,000", "0x10", "1k", "1kib", "1KIB", "1Ki", "1KB", "1GB",
        "1iB", "1B", "1MM", "18446744073709551616", "99999999999999999999999", "18446744073709552K",
        "16777216TiB", "18446744073709551615K",
    };
    for (const char* text : refused) {
        std::uint64_t bytes = 12345;
        EXPECT_FALSE(util::parse_byte_size(text, bytes)) << '"' << text << '"';
        EXPECT_EQ(bytes, 12345u) << text;
    }
}
