// Sizes with units, held against what truncate -s makes of the same text:
// the companions take their units as dd, truncate and head -c do.
#include "util/byte_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temporary_directory.h"

namespace {

// The size truncate -s gives a file for `text`: the file's size, or, for a
// size the file system cannot hold, the one its message names. None when
// truncate refuses the text.
std::optional<std::uint64_t> truncate_size(const TemporaryDirectory& directory, const std::string& text)
{
    const std::string path = directory.file("sized");
    std::filesystem::remove(path);
    const std::string command = "LC_ALL=C truncate -s '" + text + "' '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string message;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        message += buffer;
    const int status = pclose(pipe);
    if (status == 0)
        return std::filesystem::file_size(path);
    // "truncate: failed to truncate 'sized' at 1125899906842624 bytes: File too large"
    const std::size_t at = message.find("' at ");
    if (at == std::string::npos || message.find("Invalid number") != std::string::npos)
        return std::nullopt;
    return std::stoull(message.substr(at + 5));
}

TEST(ByteSize, TakesEveryUnitTruncateTakesUpToPAsTruncateDoes)
{
    if (std::system("truncate --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "truncate is not installed (Debian: coreutils)";
    TemporaryDirectory directory;
    const char* const sizes[] = {
        "0", "1", "007", "1000000",
        "3K", "3k", "3KB", "3kB", "3KD", "3kD", "3KiB", "3kiB",
        "3M", "3m", "3MB", "3mB", "3MD", "3mD", "3MiB", "3miB",
        "3G", "3g", "3GB", "3gB", "3GD", "3gD", "3GiB", "3giB",
        "3T", "3t", "3TB", "3tB", "3TD", "3tD", "3TiB", "3tiB",
        "3P", "3PB", "3PD", "3PiB", "8191P", "9223372036854775807",
    };
    for (const char* text : sizes) {
        std::uint64_t bytes = 12345;
        const std::optional<std::uint64_t> truncated = truncate_size(directory, text);
        ASSERT_TRUE(truncated.has_value()) << "truncate refused " << text;
        EXPECT_TRUE(util::parse_byte_size(text, bytes)) << text;
        EXPECT_EQ(bytes, *truncated) << text;
    }
}

TEST(ByteSize, RefusesWhatTruncateRefuses)
{
    if (std::system("truncate --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "truncate is not installed (Debian: coreutils)";
    TemporaryDirectory directory;
    const char* const refused[] = {
        "", "1.5G", "1,000", "0x10", "1 K", "1K ", "1p", "1pB", "1piB", "1B", "1b", "1Ki", "1KIB", "1Kib",
        "1kib", "1KiD", "1Kd", "1MM", "1e6",
    };
    for (const char* text : refused) {
        std::uint64_t bytes = 12345;
        EXPECT_FALSE(truncate_size(directory, text).has_value()) << "truncate took " << text;
        EXPECT_FALSE(util::parse_byte_size(text, bytes)) << '"' << text << '"';
        EXPECT_EQ(bytes, 12345u) << text;
    }
}

TEST(ByteSize, RefusesWhatTruncateTakesButIsNoSizeOfAFile)
{
    // Sizes relative to a file's own, a unit without a number, white space
    // before the number, and units past P (truncate takes more of them in
    // each version).
    const char* const refused[] = {"+1", "-1", "<1", "%1K", "K", " 1", "1E", "1EB", "1EiB", "1Z", "1Y", "1R", "1Q"};
    for (const char* text : refused) {
        std::uint64_t bytes = 12345;
        EXPECT_FALSE(util::parse_byte_size(text, bytes)) << '"' << text << '"';
        EXPECT_EQ(bytes, 12345u) << text;
    }
}

TEST(ByteSize, TakesEverySizeUpTo64BitsAndNoneBeyond)
{
    const struct {
        const char* text;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"16383P", 16383 * (std::uint64_t{1} << 50)},
        {"16384P", std::nullopt},
        {"16383PiB", 16383 * (std::uint64_t{1} << 50)},
        {"16384PiB", std::nullopt},
        {"18446PB", 18446000000000000000u},
        {"18447PB", std::nullopt},
        {"17179869183G", 17179869183 * (std::uint64_t{1} << 30)},
        {"17179869184G", std::nullopt},
        {"16777215TiB", 16777215 * (std::uint64_t{1} << 40)},
        {"16777216TiB", std::nullopt},
        {"18014398509481983K", 18014398509481983 * std::uint64_t{1024}},
        {"18014398509481984K", std::nullopt},
        {"18446744073709551KB", 18446744073709551000u},
        {"18446744073709552KB", std::nullopt},
        {"18446744073709551615K", std::nullopt},
        {"0P", 0},
    };
    for (const auto& c : cases) {
        std::uint64_t bytes = 12345;
        EXPECT_EQ(util::parse_byte_size(c.text, bytes), c.bytes.has_value()) << c.text;
        EXPECT_EQ(bytes, c.bytes.value_or(12345)) << c.text;
    }
}

} // namespace
