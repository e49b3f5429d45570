// The random fill end to end: filegen-write makes the model's bytes at
// every edge of blocks and sections, a seed repeats a run and only it; the
// checker reads the tag back, finds a flipped bit in any block, names the
// place of a block found elsewhere, tells an earlier run's blocks, finds a
// file cut short without being told its size, and takes a volume filled to
// the end for whole.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generate/random_fill.h"
#include "tests/support/checker_run.h"
#include "tests/support/expected_file.h"
#include "tests/support/run_helpers.h"
#include "tests/support/scratch_volume.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

constexpr std::uint64_t SEED = 5;
constexpr std::uint64_t BLOCK = 512;

FillChoice random_of(std::uint64_t seed, std::uint64_t set_size)
{
    return {FillKind::random, 0, 0, true, format::tag_for_seed(seed), set_size};
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// filegen-write's file of `size` bytes with `seed` at `path`.
std::string written_with(const TemporaryDirectory& directory, const std::string& name, std::uint64_t size,
                         std::uint64_t seed)
{
    const ProgramOutcome outcome = run_program(writer_run(
        {"--seed", std::to_string(seed), "--size", std::to_string(size), name}, directory.path().string()));
    EXPECT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    return contents_of(directory.file(name));
}

TEST(FilegenWriteRandomFill, HoldsTheModelsBytesAtEveryEdgeOfBlocksAndSections)
{
    TemporaryDirectory directory;
    for (const std::uint64_t size : {0, 1, 511, 512, 513, 999999, 1000000, 1000001, 2500000}) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        const std::string file = written_with(directory, "r.dat", size, SEED);
        EXPECT_TRUE(same_bytes(file, expected_file(size, random_of(SEED, size))));
        std::filesystem::remove(directory.file("r.dat"));
    }
}

TEST(FilegenWriteRandomFill, RepeatsARunWithItsSeedAndOnlyWithIt)
{
    TemporaryDirectory directory;
    const std::string first = written_with(directory, "a.dat", 2000000, SEED);
    const std::string again = written_with(directory, "b.dat", 2000000, SEED);
    const std::string other = written_with(directory, "c.dat", 2000000, SEED + 1);

    EXPECT_EQ(first, again);
    // Past the first checkpoint, not one block of the other seed's is alike.
    for (std::uint64_t at = 0; at < first.size(); at += BLOCK)
        ASSERT_NE(first.substr(at + 64, BLOCK - 64), other.substr(at + 64, BLOCK - 64)) << "block at " << at;
}

// The tag is read back from the file, and stated with the seed.
TEST(FilegenCheckRandomFill, ReadsTheTagAndTheSizeFromTheMarks)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("r.dat");
    written_with(directory, "r.dat", 3000000, SEED);

    for (const std::vector<std::string>& stated : {std::vector<std::string>{}, {"--seed", std::to_string(SEED)}}) {
        std::vector<std::string> arguments = stated;
        arguments.push_back(path);
        const nlohmann::json report = checked_as_json(arguments, 0);
        EXPECT_EQ(report.at("settings").at("fill").at("value"), "random");
        EXPECT_EQ(report.at("warnings"), nlohmann::json::array());
        EXPECT_EQ(report.at("expected_size"), 3000000u);
    }
}

class DamagedRandomFile : public testing::Test {
protected:
    void SetUp() override
    {
        original = written_with(directory, "original.dat", SIZE, SEED);
        path = directory.file("damaged.dat");
    }

    static constexpr std::uint64_t SIZE = 5000000;
    TemporaryDirectory directory;
    std::string original;
    std::string path;
};

// A bit flipped in the mark, in the data, in the checkpoint, in the short
// last block: each block is changed, the rest intact.
TEST_F(DamagedRandomFile, FindsAFlippedBitInAnyBlock)
{
    for (const std::uint64_t at : {std::uint64_t{30}, std::uint64_t{2000000 + 7}, std::uint64_t{3000000 + 100},
                                   std::uint64_t{4096 * 7 + 300}, SIZE - 3}) {
        SCOPED_TRACE(testing::Message() << "bit flipped at " << at);
        std::string bytes = original;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        write_file(path, bytes);

        const nlohmann::json report = checked_as_json({path}, 1);

        EXPECT_EQ(report.at("first_difference").at("offset"), at);
        EXPECT_EQ(report.at("damaged_bytes"), 1u);
        const std::uint64_t block_end = std::min(SIZE, (at / 4096 + 1) * 4096);
        EXPECT_EQ(report.at("changed_bytes"), block_end - at / 4096 * 4096);
        EXPECT_EQ(report.at("lost_bytes"), 0u);
    }
}

// A block written to the wrong place says where it belongs.
TEST_F(DamagedRandomFile, NamesThePlaceOfABlockFoundElsewhere)
{
    constexpr std::uint64_t FROM = 1234 * BLOCK;
    constexpr std::uint64_t TO = 6789 * BLOCK;
    std::string bytes = original;
    bytes.replace(TO, BLOCK, original.substr(FROM, BLOCK));
    write_file(path, bytes);

    const nlohmann::json report = checked_as_json({path}, 1);

    EXPECT_EQ(report.at("overwritten_bytes"), 4096u);
    ASSERT_EQ(report.at("displaced_ranges").size(), 1u) << report.at("displaced_ranges").dump();
    const nlohmann::json& range = report.at("displaced_ranges").at(0);
    EXPECT_LE(range.at("offset").get<std::uint64_t>(), TO);
    EXPECT_EQ(TO - range.at("offset").get<std::uint64_t>(), FROM - range.at("written_for").get<std::uint64_t>());
}

// What a medium that dropped the writes kept from the run before: blocks
// of another tag, lost and counted as stale.
TEST_F(DamagedRandomFile, TellsTheBlocksOfAnEarlierRun)
{
    const std::string earlier = written_with(directory, "earlier.dat", SIZE, SEED + 1);
    std::string bytes = original;
    bytes.replace(3000000, SIZE - 3000000, earlier.substr(3000000));
    write_file(path, bytes);

    const nlohmann::json report = checked_as_json({path}, 1);

    EXPECT_EQ(report.at("settings").at("fill").at("value"), "random");
    const std::uint64_t lost = report.at("lost_bytes");
    EXPECT_GE(lost, SIZE - 3000000 - 4096);
    EXPECT_GE(report.at("stale_bytes").get<std::uint64_t>() + 4096, lost);
    EXPECT_EQ(report.at("capacity").at("holds_data_to"), 3000000 / 4096 * 4096);
}

// The marks carry the size: a file cut anywhere is short, unasked, as long
// as one whole mark is left (the first ends at byte 64).
TEST_F(DamagedRandomFile, FindsAFileCutAnywhereWithoutItsSize)
{
    for (const std::uint64_t kept : {std::uint64_t{64}, std::uint64_t{600}, std::uint64_t{1000000},
                                     std::uint64_t{4999999}}) {
        SCOPED_TRACE(testing::Message() << kept << " bytes kept");
        write_file(path, original.substr(0, kept));

        const nlohmann::json report = checked_as_json({path}, 1);

        EXPECT_EQ(report.at("truncated"), true);
        EXPECT_EQ(report.at("expected_size"), SIZE);
        EXPECT_EQ(report.at("read_end"), kept);
    }
}

// Written until the volume was full: the marks say so, and the checker
// takes the file's length and notes it.
TEST(FilegenCheckRandomFill, TakesAFileThatFilledItsVolumeForWhole)
{
    TemporaryDirectory parent;
    ScratchVolume volume(parent.path(), 8 * 1000 * 1000);
    if (!volume.mounted())
        GTEST_SKIP() << "a tmpfs of the test's own needs root";
    ASSERT_EQ(run_program(writer_run({"--size", "free", "full.dat"}, volume.path().string())).status,
              ExitStatus::exited(0));

    const nlohmann::json report = checked_as_json({volume.file("full.dat")}, 0);

    EXPECT_EQ(report.at("verdict"), "intact");
    EXPECT_EQ(report.at("warnings"), nlohmann::json::array({"size_until_full"}));
}

} // namespace
