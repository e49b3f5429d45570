// Writing to and checking on real block devices: what reaches the disk, what
// the page cache keeps, and a device that fails writes after the volume took
// them into its cache. Each test makes its own ext4 on a loop device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/expected_file.h"
#include "tests/support/fill_dialogue.h"
#include "tests/support/loop_volume.h"
#include "tests/support/run_helpers.h"
#include "tests/support/scratch_volume.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/zero_fill_run.h"

namespace {

constexpr std::uint64_t MIB = 1 << 20;
constexpr std::chrono::seconds WRITING_LIMIT{120};
const FillChoice ALPHABET{FillKind::alphabet, 10000, 0, true};

struct Written {
    ExitStatus status;
    std::string report;
};

// Writes `name` in `directory` with the alphabet fill through the whole
// dialogue; the report is what followed the start banner.
Written write_alphabet(const std::filesystem::path& directory, const std::string& name, std::uint64_t size)
{
    Launch launch;
    launch.arguments = {name};
    launch.directory = directory.string();
    TerminalSession session(launch);
    Written written;
    if (!answer_size(session, size) || !answer(session, {"2", "N", "Y"})) {
        ADD_FAILURE() << "the dialogue did not go through";
        return written;
    }
    written.status = session.wait_for_exit(WRITING_LIMIT);
    EXPECT_TRUE(after_start_banner(session.output(), written.report)) << session.output();
    return written;
}

// How far `actual` agrees with `expected` from the start.
std::uint64_t intact_prefix(const std::string& actual, const std::string& expected)
{
    std::uint64_t length = 0;
    while (length < actual.size() && length < expected.size() && actual[length] == expected[length])
        ++length;
    return length;
}

void read_through_cache(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chunk(MIB);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    }
}

// Where the file lands: an ext4 of the test's own, read back after a
// remount, or a tmpfs, where nothing goes to a disk.
enum class Medium { ext4, tmpfs };

class DiskWriting : public testing::TestWithParam<Medium> {};

TEST_P(DiskWriting, EndsWithExactlyTheFileOnTheMediumAndLittleOfItCached)
{
    // Several windows of write-behind and a piece of one.
    constexpr std::uint64_t size = 110000000;
    TemporaryDirectory directory;
    std::optional<ScratchVolume> memory;
    std::optional<LoopVolume> disk;
    std::filesystem::path place;
    if (GetParam() == Medium::tmpfs) {
        memory.emplace(directory.path(), 128 * MIB);
        if (!memory->mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        place = memory->path();
    } else {
        disk.emplace(directory.path(), 256 * MIB);
        if (!disk->ready())
            GTEST_SKIP() << disk->why();
        place = disk->path();
    }
    const std::string path = (place / "out.dat").string();

    const Written written = write_alphabet(place, "out.dat", size);

    EXPECT_EQ(written.status, ExitStatus::exited(0));
    EXPECT_TRUE(written.report.ends_with("\rwrote  110,000,000")) << written.report;
    if (disk) {
        // On the disk and dropped from the cache by the end of the run.
        EXPECT_EQ(resident_bytes(path), 0u);
        ASSERT_TRUE(disk->remount());
    }
    EXPECT_TRUE(same_bytes(contents_of(path), expected_file(size, ALPHABET)));
}

INSTANTIATE_TEST_SUITE_P(Media, DiskWriting, testing::Values(Medium::ext4, Medium::tmpfs),
                         [](const testing::TestParamInfo<Medium>& info) {
                             return std::string(info.param == Medium::ext4 ? "Ext4OnLoopDevice" : "Tmpfs");
                         });

// The volume takes every write into its cache; the device under it fails
// once the tmpfs holding its image is full, long before the run ends.
TEST(DiskWritingFailure, WritebackFailureIsAWriteErrorCountingNoMoreThanTheDiskKept)
{
    constexpr std::uint64_t size = 200000000;
    TemporaryDirectory directory;
    ScratchVolume memory(directory.path(), 96 * MIB);
    if (!memory.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    LoopVolume disk(memory.path(), 512 * MIB);
    if (!disk.ready())
        GTEST_SKIP() << disk.why();

    const Written written = write_alphabet(disk.path(), "out.dat", size);

    EXPECT_EQ(written.status, ExitStatus::exited(0));
    std::smatch error;
    ASSERT_TRUE(std::regex_search(written.report, error, std::regex("\n\nWrite error at ([0-9]+) bytes$")))
        << written.report;
    const std::uint64_t reported = std::stoull(error[1]);
    EXPECT_LT(reported, size);

    // A remount would fail on the broken device: the file's own pages go
    // instead, and what is read then comes from the device.
    drop_cached_pages(disk.file("out.dat"));
    const std::string kept = contents_of(disk.file("out.dat"));
    EXPECT_LE(reported, intact_prefix(kept, expected_file(size, ALPHABET)));
}

struct CheckCase {
    const char* name;
    std::vector<std::string> options;
    // Whether the file's pages are still cached once the check has ended.
    bool stays_cached;
};

class CheckerOnDisk : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckerOnDisk, ReadsTheMediumUnlessToldTheFileIsCached)
{
    constexpr std::uint64_t size = 50000000;
    TemporaryDirectory directory;
    LoopVolume disk(directory.path(), 128 * MIB);
    if (!disk.ready())
        GTEST_SKIP() << disk.why();
    const std::string path = disk.file("out.dat");
    ASSERT_EQ(write_alphabet(disk.path(), "out.dat", size).status, ExitStatus::exited(0));
    read_through_cache(path);
    ASSERT_GE(resident_bytes(path), size);

    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back(path);
    const ProgramOutcome checked = run_checker(arguments);

    EXPECT_EQ(checked.status, ExitStatus::exited(0)) << checked.output << checked.error;
    EXPECT_TRUE(checked.output.find("intact:    50,000,000 bytes in 50 sections\n") != std::string::npos)
        << checked.output;
    if (GetParam().stays_cached)
        EXPECT_GT(resident_bytes(path), 0u);
    else
        EXPECT_EQ(resident_bytes(path), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, CheckerOnDisk,
                         testing::Values(CheckCase{"FromTheMedium", {}, false},
                                         CheckCase{"Cached", {"--cached"}, true}),
                         [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

} // namespace
