// A stick tested as its users test it: filegen-write fills an ext4 volume
// with a set of files, filegen-check finds it intact, and then each harm a
// failing medium or a careless hand does to the set is told as such by the
// next check: a block of the first file holding the fifth's data, two files
// swapped, a file cut short, a file of another run, a file gone. As root, on
// a loop device of the test's own; skipped without one.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/loop_volume.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

constexpr std::uint64_t PART = 64000000;

// Whether the list `member` of the report has an entry whose `key` is
// `value`.
bool lists(const nlohmann::json& report, const char* member, const char* key, const std::string& value)
{
    for (const nlohmann::json& entry : report.at(member))
        if (entry.at(key) == value)
            return true;
    return false;
}

// `length` bytes of `from` at `offset` written over the same place of `to`.
void copy_block(const std::filesystem::path& from, const std::filesystem::path& to, std::uint64_t offset,
                std::uint64_t length)
{
    std::string block(length, '\0');
    std::ifstream in(from, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(block.data(), static_cast<std::streamsize>(length));
    std::fstream out(to, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(block.data(), static_cast<std::streamsize>(length));
}

TEST(SetOnAVolume, IsCheckedIntactAndEachHarmIsToldAsSuch)
{
    TemporaryDirectory parent;
    LoopVolume volume(parent.path(), 420 * 1024 * 1024);
    if (!volume.ready())
        GTEST_SKIP() << volume.why();
    const std::filesystem::path set = volume.path();
    const ProgramOutcome written =
        run_program(writer_run({"--size", "free", "--part-size", std::to_string(PART), set.string()}));
    ASSERT_EQ(written.status, ExitStatus::exited(0)) << written.error;
    ASSERT_TRUE(std::filesystem::exists(set / "000006.fgd"));
    const nlohmann::json intact = checked_as_json({set.string()}, 0);
    EXPECT_EQ(intact.at("verdict"), "intact");
    EXPECT_EQ(intact.at("set").at("part_size"), PART);

    copy_block(set / "000005.fgd", set / "000001.fgd", 40960, 4096);
    const nlohmann::json stray = checked_as_json({set.string()}, 1);
    const nlohmann::json& range = stray.at("displaced_ranges").at(0);
    EXPECT_EQ(range.at("file"), "000001.fgd");
    EXPECT_EQ(range.at("file_offset"), 40960u);
    EXPECT_EQ(range.at("written_for_file"), "000005.fgd");
    EXPECT_EQ(range.at("written_for_file_offset"), 40960u);

    std::filesystem::rename(set / "000002.fgd", set / "swap");
    std::filesystem::rename(set / "000003.fgd", set / "000002.fgd");
    std::filesystem::rename(set / "swap", set / "000003.fgd");
    const nlohmann::json swapped = checked_as_json({set.string()}, 1);
    EXPECT_TRUE(lists(swapped, "misplaced_parts", "file", "000002.fgd")) << swapped.at("misplaced_parts");
    EXPECT_TRUE(lists(swapped, "misplaced_parts", "file", "000003.fgd")) << swapped.at("misplaced_parts");

    std::filesystem::resize_file(set / "000004.fgd", 10000000);
    const nlohmann::json cut = checked_as_json({set.string()}, 1);
    EXPECT_TRUE(lists(cut, "truncated_parts", "file", "000004.fgd")) << cut.at("truncated_parts");

    // Another run's file, where the set's sixth was.
    std::filesystem::remove(set / "000006.fgd");
    ASSERT_EQ(run_program(writer_run({"--size", "5MB", "--seed", "8", (set / "000006.fgd").string()})).status,
              ExitStatus::exited(0));
    const nlohmann::json foreign = checked_as_json({set.string()}, 1);
    EXPECT_TRUE(lists(foreign, "foreign_parts", "file", "000006.fgd")) << foreign.at("foreign_parts");

    std::filesystem::remove(set / "000005.fgd");
    const nlohmann::json gone = checked_as_json({set.string()}, 1);
    EXPECT_TRUE(lists(gone, "missing_parts", "file", "000005.fgd")) << gone.at("missing_parts");
    EXPECT_TRUE(lists(gone, "truncated_parts", "file", "000004.fgd"));
    EXPECT_TRUE(lists(gone, "misplaced_parts", "file", "000002.fgd"));
}

} // namespace
