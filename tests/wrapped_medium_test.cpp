// What the tests expect of a fake medium, worked out from the file written
// to it: a medium of 1000 bytes over 3,500 bytes whose every 4 bytes number
// their own offset, so that a byte from the wrong lap or place shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "tests/support/temporary_directory.h"
#include "tests/support/wrapped_medium.h"

namespace {

constexpr std::uint64_t REAL = 1000;
constexpr std::size_t WRITTEN = 3500;

// Each 4 bytes hold their offset plus `base`, little-endian.
std::string numbered(std::size_t length, std::uint32_t base = 0)
{
    std::string data(length, '\0');
    for (std::size_t at = 0; at < length; ++at)
        data[at] = static_cast<char>((static_cast<std::uint32_t>(at / 4 * 4) + base) >> (8 * (at % 4)));
    return data;
}

void write_file(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class MediumFiles : public testing::Test {
protected:
    void SetUp() override { write_file(written, data); }

    TemporaryDirectory directory;
    const std::string data = numbered(WRITTEN);
    const std::string written = directory.file("written");
    const std::string result = directory.file("result");
};

// A stretch of what the medium returns, and where in the written file it
// came from.
struct Stretch {
    std::size_t at;
    std::size_t length;
    std::size_t from;
};

// The pieces' edges fall inside laps, on them, and on every byte.
class WrappedMedium : public MediumFiles, public testing::WithParamInterface<std::size_t> {};

TEST_P(WrappedMedium, EachLapHoldsTheLastLapsBytesInItsPlaces)
{
    // The last lap starts at 2500, half a lap into the medium's addresses:
    // each earlier lap reads its second half first.
    const std::vector<Stretch> stretches = {
        {0, 500, 3000},    {500, 500, 2500},  {1000, 500, 3000}, {1500, 500, 2500},
        {2000, 500, 3000}, {2500, 1000, 2500},
    };
    write_wrapped_medium(written, REAL, result, GetParam());

    const std::string returned = read_file(result);
    ASSERT_EQ(returned.size(), WRITTEN);
    for (const Stretch& stretch : stretches)
        EXPECT_EQ(returned.substr(stretch.at, stretch.length), data.substr(stretch.from, stretch.length))
            << "at " << stretch.at;
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, WrappedMedium, testing::Values(MEDIUM_PIECE_BYTES, 1, 333, 1000));

TEST_F(MediumFiles, WrappedMediumOfWholeLapsRepeatsTheLastOne)
{
    const std::string three_laps = data.substr(0, 3000);
    write_file(written, three_laps);

    write_wrapped_medium(written, REAL, result);

    const std::string last = three_laps.substr(2000);
    EXPECT_EQ(read_file(result), last + last + last);
}

// A file that fits returns as written, whichever way the medium fails.
TEST_F(MediumFiles, FileWithinTheRealSizeComesBackWhole)
{
    for (const std::uint64_t real : {std::uint64_t{WRITTEN}, std::uint64_t{WRITTEN + 1}}) {
        write_wrapped_medium(written, real, result);
        EXPECT_EQ(read_file(result), data) << "wrapped at " << real;
        write_dropping_medium(written, real, DroppedBytes{0xFF, {}}, result);
        EXPECT_EQ(read_file(result), data) << "dropped at " << real;
    }
}

TEST_F(MediumFiles, DroppingMediumReturnsTheFillPastWhatItKept)
{
    for (const unsigned char fill : {0x00, 0xFF}) {
        write_dropping_medium(written, REAL, DroppedBytes{fill, {}}, result, 333);
        EXPECT_EQ(read_file(result), data.substr(0, REAL) + std::string(WRITTEN - REAL, static_cast<char>(fill)))
            << "fill " << int{fill};
    }
}

TEST_F(MediumFiles, DroppingMediumReturnsWhatItHeldBeforePastWhatItKept)
{
    const std::string before = numbered(WRITTEN, 0x40000000);
    write_file(directory.file("before"), before);

    write_dropping_medium(written, REAL, DroppedBytes{0x00, directory.file("before")}, result, 333);

    EXPECT_EQ(read_file(result), data.substr(0, REAL) + before.substr(REAL));
}

TEST_F(MediumFiles, ErasedStretchesTakeNoRoom)
{
    constexpr off_t large = 64 << 20;
    write_file(written, numbered(4096));
    ASSERT_EQ(truncate(written.c_str(), large), 0);

    write_dropping_medium(written, 1 << 20, DroppedBytes{}, result);

    struct stat status;
    ASSERT_EQ(stat(result.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, large);
    EXPECT_LT(status.st_blocks * 512, 1 << 20);
    EXPECT_EQ(read_file(result).substr(0, 4096), numbered(4096));
}

TEST_F(MediumFiles, RefusesWhatMakesNoMedium)
{
    EXPECT_THROW(write_wrapped_medium(written, 0, result), std::invalid_argument);
    EXPECT_THROW(write_dropping_medium(written, 0, DroppedBytes{}, result), std::invalid_argument);
    EXPECT_THROW(write_wrapped_medium(directory.file("missing"), REAL, result), std::system_error);

    write_file(directory.file("short"), data.substr(0, WRITTEN - 1));
    EXPECT_THROW(write_dropping_medium(written, REAL, DroppedBytes{0x00, directory.file("short")}, result),
                 std::invalid_argument);

    EXPECT_THROW(write_wrapped_medium(written, REAL, written), std::invalid_argument);
    EXPECT_EQ(read_file(written), data);
}

} // namespace
