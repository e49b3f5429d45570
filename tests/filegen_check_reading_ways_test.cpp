// The checker reads the medium in the background where the kernel lets it:
// through io_uring, else its older asynchronous reads, else one read after
// the other. Where a container refuses the newer calls, the check finds the
// same damage, at the same offsets, as anywhere else.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "tests/support/checker_run.h"
#include "tests/support/expected_file.h"
#include "tests/support/temporary_directory.h"

namespace {

// Longer than the reader's ring of blocks, so that reads land in reused
// blocks and pieces straddle the ring's end.
constexpr std::uint64_t FILE_SIZE = 50000000;
const std::uint64_t DAMAGED_AT[] = {12345, 41234567, FILE_SIZE - 1};

struct ReadingWay {
    const char* name;
    // System calls refused, as a filter refuses them.
    const char* refused;
    friend void PrintTo(const ReadingWay& way, std::ostream* stream) { *stream << way.name; }
};

class CheckReadingWay : public testing::TestWithParam<ReadingWay> {};

TEST_P(CheckReadingWay, FindsTheSameDamage)
{
    const FillChoice alphabet{FillKind::alphabet, 10000, 0, true};
    std::string bytes = expected_file(FILE_SIZE, alphabet);
    for (const std::uint64_t offset : DAMAGED_AT)
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x20);
    TemporaryDirectory directory;
    const std::string path = directory.file("damaged.dat");
    std::ofstream(path, std::ios::binary) << bytes;

    const ProgramOutcome checked = run_checker_refusing(GetParam().refused, {"--json", path});

    ASSERT_EQ(checked.status, ExitStatus::exited(1)) << checked.output << checked.error;
    const nlohmann::json report = nlohmann::json::parse(checked.output);
    EXPECT_EQ(report.at("first_difference").at("offset"), DAMAGED_AT[0]);
    EXPECT_EQ(report.at("damaged_bytes"), std::size(DAMAGED_AT));
    EXPECT_EQ(report.at("damaged_ranges_total"), std::size(DAMAGED_AT));
    for (std::size_t i = 0; i < std::size(DAMAGED_AT); ++i)
        EXPECT_EQ(report.at("damaged_ranges").at(i).at("offset"), DAMAGED_AT[i]);
}

INSTANTIATE_TEST_SUITE_P(Ways, CheckReadingWay,
                         testing::Values(ReadingWay{"Newest", ""}, ReadingWay{"WithoutIoUring", "io_uring_setup"},
                                         ReadingWay{"OneReadAfterTheOther", "io_uring_setup,io_setup"}),
                         [](const testing::TestParamInfo<ReadingWay>& info) { return info.param.name; });

// A FIFO named on the command line is read as standard input is: the
// checker waits for its writer, then reads it to its end.
TEST(FilegenCheck, ReadsAFifoByNameFromAWriterThatComesLater)
{
    const FillChoice alphabet{FillKind::alphabet, 10000, 0, true};
    std::string bytes = expected_file(2500000, alphabet);
    bytes[1234567] = static_cast<char>(bytes[1234567] ^ 0x01);
    TemporaryDirectory directory;
    const std::string fifo = directory.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << bytes; });

    const ProgramOutcome checked = run_checker({"--json", "--size", "2500000", fifo});
    writer.join();

    ASSERT_EQ(checked.status, ExitStatus::exited(1)) << checked.output << checked.error;
    const nlohmann::json report = nlohmann::json::parse(checked.output);
    EXPECT_EQ(report.at("first_difference").at("offset"), 1234567u);
    EXPECT_EQ(report.at("damaged_bytes"), 1u);
}

} // namespace
