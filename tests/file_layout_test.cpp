/*
 * Checks the arithmetic that cuts a file into sections and picks a letter period for them, each
 * test walking a table of sizes and the values expected. section_count and section_length are
 * tried on a FileLayout filled by hand, and sections_for as the plan that joins section size and
 * period; sizes run up to UINT64_MAX, so any overflow in the rounding shows.
 */
#include "generate/file_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace format;

namespace {

// A partial last section adds one: 2,500,000 bytes in sections of 1,000,000 are 3, the last of
// 500,000, while 3,000,000 end on a full one.
TEST(FileLayoutTest, SectionsCutTheFileExactlyAtAnySize)
{
    const struct {
        std::uint64_t file_size;
        std::uint32_t section_size;
        std::uint64_t count;
        std::uint32_t last_length;
    } cases[] = {
        {0, 0, 0, 0},
        {1, 1, 1, 1},
        {2500000, 1000000, 3, 500000},
        {3000000, 1000000, 3, 1000000},
        {UINT64_MAX, 1000000, UINT64_MAX / 1000000 + 1, UINT64_MAX % 1000000},
        {UINT64_MAX, 1, UINT64_MAX, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.file_size << " bytes in sections of " << c.section_size);
        format::FileLayout layout;
        layout.file_size = c.file_size;
        layout.section_size = c.section_size;
        EXPECT_EQ(format::section_count(layout), c.count);
        // With no sections, count - 1 would wrap, so nothing more is asked.
        if (c.count == 0)
            continue;
        EXPECT_EQ(format::section_length(layout, 0), std::min<std::uint64_t>(c.section_size, c.file_size));
        EXPECT_EQ(format::section_length(layout, c.count - 1), c.last_length);
        // An index one past the last gives a length of 0.
        EXPECT_EQ(format::section_length(layout, c.count), 0u);
    }
}

TEST(LetterPeriodForSection, ShortSectionsTakeTheRungOfTheLadder)
{
    // 4321 stands for whatever period was set before: the ladder leaves it
    // where no rung applies.
    const struct {
        std::uint32_t section_size;
        std::uint32_t period;
    } cases[] = {
        {0, 10},          {1, 10},        {9999, 10},      {10000, 4321},    {10001, 100},
        {65536, 100},     {100000, 100},  {100001, 1000},  {500000, 1000},   {500001, 5000},
        {999999, 5000},   {1000000, 4321},
    };
    // Per the table, sizes up to 9,999 get 10, 10,001 to 100,000 get 100, up to 500,000 get 1,000,
    // and up to 999,999 get 5,000; 10,000 and 1,000,000 keep the period passed in.
    for (const auto& c : cases)
        EXPECT_EQ(format::letter_period_for_section(c.section_size, 4321), c.period) << "section of " << c.section_size;
}

// Every writer cuts a file by this plan and the checker expects it: one
// section below a full one, sections of 1,000,000 bytes from there on, at
// sizes far past 32 bits.
TEST(SectionsFor, AFileOfAnySizeGetsTheWritersSectionsAndPeriod)
{
    const struct {
        std::uint64_t file_size;
        std::uint32_t section_size;
        std::uint32_t period;
    } cases[] = {
        {0, 0, 10},
        {1, 1, 10},
        {65536, 65536, 100},
        {999999, 999999, 5000},
        {1000000, 1000000, 4321},
        {1000001, 1000000, 4321},
        {5000000000, 1000000, 4321},
        {UINT64_MAX, 1000000, 4321},
    };
    for (const auto& c : cases) {
        // From 1,000,000 bytes on, the section is full and the period passed in, 4321, comes back
        // unchanged.
        const format::SectionPlan plan = format::sections_for(c.file_size, 4321);
        EXPECT_EQ(plan.section_size, c.section_size) << c.file_size << " bytes";
        EXPECT_EQ(plan.letter_period, c.period) << c.file_size << " bytes";
    }
}

} // namespace
