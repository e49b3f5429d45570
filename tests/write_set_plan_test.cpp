// How filegen-write cuts a set: the default part size a volume's largest
// file allows (FAT through the file system seam, as this machine mounts
// none), the files' names and paths, and each file's layout in the set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "companion/set_files.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_directory.h"
#include "write/set_plan.h"

using namespace writer;

namespace {

struct DefaultCase {
    const char* file_system;
    std::uint64_t part_size;
};

class DefaultPartSize : public testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultPartSize, IsTheLargestFileInWholeSectionsOrNoLimit)
{
    TemporaryDirectory directory;
    const ScopedVariable pretended("FILEGEN_TEST_FS_TYPE", GetParam().file_system);
    EXPECT_EQ(default_part_size(directory.path().c_str()), GetParam().part_size);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, DefaultPartSize,
                         testing::Values(DefaultCase{"vfat", 4294000000u}, DefaultCase{"msdos", 4294000000u},
                                         DefaultCase{"exfat", NO_PART_LIMIT}, DefaultCase{"ext4", NO_PART_LIMIT}),
                         [](const testing::TestParamInfo<DefaultCase>& info) {
                             return std::string(info.param.file_system);
                         });

TEST(SetPlan, CutsAtWholeSectionsAndCountsTheFiles)
{
    EXPECT_EQ(part_size_within(4294967295u), 4294000000u);
    EXPECT_EQ(part_size_within(1000000), 1000000u);
    // No file system holds less than a section in a file; a limit that low
    // still gets files of one section, which its own errors then tell of.
    EXPECT_EQ(part_size_within(999999), 1000000u);
    EXPECT_EQ(part_size_within(UINT64_MAX), NO_PART_LIMIT);

    EXPECT_EQ(part_count(0, 1000000), 0u);
    EXPECT_EQ(part_count(3500000, 1000000), 4u);
    EXPECT_EQ(part_count(4000000, 1000000), 4u);
    EXPECT_EQ(part_count(UINT64_MAX - 1, NO_PART_LIMIT), 1u);
}

TEST(SetPlan, NamesItsFilesWithSixDigitsFromOne)
{
    EXPECT_EQ(companion::part_name(0), "000001.fgd");
    EXPECT_EQ(companion::part_name(41), "000042.fgd");
    EXPECT_EQ(companion::part_name(MOST_PARTS - 1), "999999.fgd");
    EXPECT_EQ(part_path("stick", 1), "stick/000002.fgd");
    EXPECT_EQ(part_path("stick/", 1), "stick/000002.fgd");
    EXPECT_EQ(part_path("E:\\", 0), "E:\\000001.fgd");
}

TEST(SetPlan, LaysOutEachFileWithTheSetsTagAndItsOwnSections)
{
    format::FileLayout set;
    set.fill_mode = format::FILL_RANDOM;
    set.tag = 0x1234;
    set.set_size = 3500000;
    set.file_size = 3500000;

    const format::FileLayout last = part_layout(set, 3, 3000000, 500000);

    EXPECT_EQ(last.tag, 0x1234u);
    EXPECT_EQ(last.set_size, 3500000u);
    EXPECT_EQ(last.file_number, 3u);
    EXPECT_EQ(last.file_start, 3000000u);
    EXPECT_EQ(last.file_size, 500000u);
    // One section of its own size, as a file of 500,000 bytes alone has.
    EXPECT_EQ(last.section_size, 500000u);
    EXPECT_EQ(part_layout(set, 0, 0, 64000000).section_size, 1000000u);
}

} // namespace
