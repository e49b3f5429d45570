// What a set should be, from what its files' marks say: the votes that
// settle the tag, the set's size and its files' size, and the place of
// every file, whether found or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check/set_plan.h"
#include "companion/set_files.h"

namespace {

using check::FoundPart;
using check::SetPlan;

constexpr std::uint64_t PART = 2000000;
// TAG is the run the files should belong to; OTHER marks a file left by another run, which the
// plan has to outvote or overrule.
constexpr std::uint64_t TAG = 7;
constexpr std::uint64_t OTHER = 8;

// File `number` of a run with `tag`, `size` bytes long now.
FoundPart found(std::uint64_t number, std::uint64_t size, std::uint64_t set_size, std::uint64_t tag = TAG)
{
    // Builds the marks as if they had been read from the file: file_start agrees with the file's
    // number, and marks counts whole 512-byte blocks, so 1000000 bytes gives 1953.
    check::MarkSurvey marks;
    marks.found = true;
    marks.tag = tag;
    marks.set_size = set_size;
    marks.file_number = static_cast<std::uint32_t>(number);
    marks.file_start = number * PART;
    marks.marks = size / 512;
    return {companion::part_name(number), size, marks};
}

// One scenario: the files found, whether a tag was stated, and the plan expected back, part by
// part.
struct PlanCase {
    const char* name;
    std::vector<FoundPart> found;
    bool stated_tag = false;
    std::uint64_t tag = TAG;
    std::uint64_t set_size = 0;
    std::uint64_t part_size = PART;
    // The files' expected sizes; 0 for one past the set's end.
    std::vector<std::uint64_t> expected_sizes;
    // present must be as long as expected_sizes, since the loop indexes both by the plan's part
    // number.
    std::vector<bool> present;
};

// In "AWholeSet", 5000000 bytes in parts of 2000000 gives parts of 2000000, 2000000 and 1000000.
// In "UntilTheVolumeWasFull" no mark gives a set size, so the size stays 0, the last file found
// sets the end and the missing file 1 is expected whole. In "AFilePastTheEnd", PART + 10 gives
// parts of PART and 10, and the found file 3 brings in parts 2 and 3 with size 0.
const PlanCase PLAN_CASES[] = {
    {"AWholeSet", {found(0, PART, 5000000), found(1, PART, 5000000), found(2, 1000000, 5000000)}, false, TAG,
     5000000, PART, {PART, PART, 1000000}, {true, true, true}},
    {"TheFirstFileCutShort", {found(0, 12345, 4 * PART), found(1, PART, 4 * PART), found(3, PART, 4 * PART)}, false,
     TAG, 4 * PART, PART, {PART, PART, PART, PART}, {true, true, false, true}},
    {"TheFirstFileOfAnotherRun",
     {found(0, 3 * PART, 0, OTHER), found(1, PART, 3 * PART), found(2, PART, 3 * PART)}, false, TAG, 3 * PART,
     PART, {PART, PART, PART}, {true, true, true}},
    {"UntilTheVolumeWasFull", {found(0, PART, 0), found(2, 700000, 0)}, false, TAG, 0, PART, {PART, PART, 700000},
     {true, false, true}},
    {"OnlyTheFirstFileLeft", {found(0, PART, 3 * PART)}, false, TAG, 3 * PART, PART, {PART, PART, PART},
     {true, false, false}},
    {"AFilePastTheEnd", {found(0, PART, PART + 10), found(1, 10, PART + 10), found(3, PART, PART + 10)}, false, TAG,
     PART + 10, PART, {PART, 10, 0, 0}, {true, true, false, true}},
    {"TheStatedTagOutweighsTheMarks",
     {found(0, PART, 2 * PART, OTHER), found(1, PART, 2 * PART, OTHER), found(2, PART, 3 * PART)}, true, TAG,
     3 * PART, PART, {PART, PART, PART}, {true, true, true}},
};

class PlannedSet : public testing::TestWithParam<PlanCase> {};

TEST_P(PlannedSet, PlacesEveryFileTheSetShouldHave)
{
    const PlanCase& row = GetParam();
    // The stated tag is always TAG and only has_tag varies, so in the last row one TAG mark wins
    // over two OTHER marks only because the tag was stated.
    check::StatedSettings stated;
    stated.has_tag = row.stated_tag;
    stated.tag = TAG;

    const SetPlan plan = check::plan_set(row.found, stated);

    // Fatal, so nothing below is checked against a plan that was not made.
    ASSERT_TRUE(plan.recognised);
    EXPECT_EQ(plan.tag, row.tag);
    EXPECT_EQ(plan.set_size, row.set_size);
    EXPECT_EQ(plan.part_size, row.part_size);
    // Fatal, since the loop indexes the row's vectors by the plan's parts.
    ASSERT_EQ(plan.parts.size(), row.expected_sizes.size());
    for (std::size_t i = 0; i < plan.parts.size(); ++i) {
        SCOPED_TRACE(plan.parts[i].name);
        EXPECT_EQ(plan.parts[i].name, companion::part_name(i));
        EXPECT_EQ(plan.parts[i].start, i * PART);
        EXPECT_EQ(plan.parts[i].expected_size, row.expected_sizes[i]);
        // A part past the end is exactly one expected to hold 0 bytes, so the row's sizes give
        // both facts.
        EXPECT_EQ(plan.parts[i].past_the_end, row.expected_sizes[i] == 0);
        EXPECT_EQ(plan.parts[i].present, row.present[i]);
    }
}

// Each row's name becomes the test's name, so the names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(SetPlan, PlannedSet, testing::ValuesIn(PLAN_CASES),
                         [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(SetPlan, FilesWithoutMarksAreNoSet)
{
    // The marks are left at their defaults, as for a file that carries none; an empty list of
    // files must not make a set either.
    FoundPart blank{"000001.fgd", PART, {}};
    EXPECT_FALSE(check::plan_set({blank}, {}).recognised);
    EXPECT_FALSE(check::plan_set({}, {}).recognised);
}

} // namespace
