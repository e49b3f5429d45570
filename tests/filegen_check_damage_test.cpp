// filegen-check on damaged copies of files the real filegen wrote: a byte
// changed, the file cut short or made longer, two sections swapped. Each is
// found at its offset and section, with the byte expected and the byte
// found, the count of damaged sections and, with --all, the list of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/run_helpers.h"
#include "tests/support/written_files.h"
#include "tests/support/zero_fill_run.h"

namespace {

// A full section in bytes, as the LETTERS and STARS settings lines state; swap_sections turns
// section numbers into offsets with it.
constexpr std::uint64_t SECTION = 1000000;
// Expected once after the misplaced lines of a case, however many sections are misplaced.
const std::string MOVED_NOTE = "note:      sections holding others were moved, or written to the wrong place";

using Damage = std::function<void(std::string& bytes)>;

// Each Damage edits the whole file's bytes in place. This one asserts that the byte really
// changes, so a case cannot pass on an unchanged file; bytes.at throws std::out_of_range for an
// offset past the end.
Damage change_byte(std::uint64_t offset, char value)
{
    return [=](std::string& bytes) {
        ASSERT_NE(bytes.at(offset), value) << "no change at " << offset;
        bytes[offset] = value;
    };
}

Damage cut_to(std::uint64_t size)
{
    return [=](std::string& bytes) {
        // Strictly shorter: a cut to the same size would leave the file as it was, and a larger
        // size would grow it with zero bytes.
        ASSERT_LT(size, bytes.size());
        bytes.resize(size);
    };
}

Damage append(std::size_t count, char byte)
{
    // The appended bytes lie past the size the checker expects, as with BytesAppended's 100 'x'
    // after 5,000,000.
    return [=](std::string& bytes) { bytes.append(count, byte); };
}

Damage swap_sections(std::uint64_t first, std::uint64_t second)
{
    return [=](std::string& bytes) {
        // Both sections must lie wholly in the file, and the check uses second alone:
        // swap_sections(1, 3) needs 4,000,000 bytes and exchanges offsets 1,000,000 to 1,999,999
        // with 3,000,000 to 3,999,999.
        ASSERT_LE((second + 1) * SECTION, bytes.size());
        std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(first * SECTION),
                         bytes.begin() + static_cast<std::ptrdiff_t>((first + 1) * SECTION),
                         bytes.begin() + static_cast<std::ptrdiff_t>(second * SECTION));
    };
}

Damage both(Damage first, Damage second)
{
    return [=](std::string& bytes) {
        // Order matters: the first damage sees the whole file, so ChangedAndCut changes offset 5
        // before the cut; an offset past a cut would make bytes.at throw.
        first(bytes);
        second(bytes);
    };
}

// The files the damage is done to.
struct Original {
    // Size of the written file to look up, and the size its bytes must have when read.
    std::uint64_t size;
    FillChoice choice;
    // The settings line the checker should print, without the suffix telling where the size came
    // from; the test appends that.
    std::string settings;
    // The note of another reading of the same bytes, when there is one.
    std::string note;
    // One byte value but for the checkpoints, where any bytes were due.
    bool one_value = true;
};

// Five full sections, so damage in LETTERS is counted out of 5; one_value is false, as alphabet
// fill holds more than one byte value.
const Original LETTERS{5000000, {FillKind::alphabet, 0, 0, true},
                       "settings:  alphabet fill, letter period 10,000, checkpoints on, sections of 1,000,000 bytes",
                       "", false};
// 2,500,001 bytes make 3 sections, the last of 500,001, whose last byte is the file's last; in
// blocks of 4,096 that leaves 610 whole blocks, 2,498,560 bytes, and a partial one of 1,441 bytes,
// as LastByteOfAPartialSection expects.
const Original STARS{2500001, {FillKind::character, 0, '*', true},
                     "settings:  character 42 '*', checkpoints on, sections of 1,000,000 bytes", ""};
// Below a full section, so its one section is the whole file: cut to 30,000 bytes, the 7 whole
// blocks before the cut, 28,672 bytes, stay intact and the other 36,864 of 65,536 are lost.
const Original ZEROS_ONE_UNIT{65536, {FillKind::zero, 0, 0, true},
                              "settings:  zero fill, checkpoints on, sections of 65,536 bytes",
                              "note:      character 0 gives the same bytes; read as zero fill"};
// The same file, checked as one that should have been empty.
const Original ZEROS_ONE_UNIT_NONE_DUE{65536, {FillKind::zero, 0, 0, true},
                                       "settings:  zero fill, checkpoints on, sections of 0 bytes", "", false};
// Exactly one full section; cut to 600,000 bytes, 146 whole blocks, 598,016 bytes, survive and
// 401,984 are lost.
const Original ZEROS_ONE_SECTION{1000000, {FillKind::zero, 0, 0, true},
                                 "settings:  zero fill, checkpoints on, sections of 1,000,000 bytes",
                                 "note:      character 0 gives the same bytes; read as zero fill"};

struct DamageCase {
    // Names both the test instance and the damaged copy's file.
    const char* name;
    // A reference to one of the originals above, which live for the whole run.
    const Original& original;
    Damage damage;
    // Options before the file's path.
    std::vector<std::string> options;
    // Expected exit code: 0 when the checker finds nothing wrong, as with a cut at a section
    // boundary and no size stated, and 1 for each case that finds damage.
    int status;
    // The report between the settings (and their note) and the read line.
    std::vector<std::string> findings;
    // Prints the case by its name in gtest's messages.
    friend void PrintTo(const DamageCase& c, std::ostream* stream) { *stream << c.name; }
};

// The test reaches the originals filegen wrote through `files`.
class CheckDamagedFile : public WithWrittenFiles<testing::TestWithParam<DamageCase>> {};

// Damages a copy of a file filegen wrote, runs the checker on it and compares its report, line for
// line, with the lines the case expects.
TEST_P(CheckDamagedFile, FindsTheDamage)
{
    const DamageCase& c = GetParam();
    // The original is found by size and fill choice; an empty path means none was written for
    // them.
    const std::string original = files->path_of(c.original.size, c.original.choice);
    ASSERT_FALSE(original.empty());
    std::string bytes = contents_of(original);
    // Guards the table: the size a case names must be the file's.
    ASSERT_EQ(bytes.size(), c.original.size);
    c.damage(bytes);
    // An ASSERT inside a Damage returns only from its lambda, so the test checks for a fatal
    // failure here and stops before writing a copy.
    ASSERT_FALSE(HasFatalFailure());
    const std::string copy = files->directory().file(std::string(c.name) + ".dat");
    // The temporary stream is closed at the end of this statement, so the copy is whole on disk
    // before the checker runs.
    std::ofstream(copy, std::ios::binary) << bytes;

    // Options come first and the path last, as the checker is given them.
    std::vector<std::string> arguments = c.options;
    arguments.push_back(copy);
    // run_checker gives the status and both output streams of filegen-check.
    const ProgramOutcome checked = run_checker(arguments);

    // The checker's output and error stream are printed when the status is wrong.
    EXPECT_EQ(checked.status, ExitStatus::exited(c.status)) << checked.output << checked.error;
    // Damage is reported on standard output; nothing goes to the error stream.
    EXPECT_EQ(checked.error, "");
    // Matches both the separate form, --size 5000000, and the joined one, --size=5000000.
    const bool size_stated = std::any_of(c.options.begin(), c.options.end(),
                                         [](const std::string& option) { return option.starts_with("--size"); });
    // Appended to the settings line; with --size the size is stated and the settings are still
    // inferred.
    const std::string stated = size_stated ? " (size stated, the rest inferred)" : " (inferred from the file)";
    // The first line states the damaged copy's size, not the original's: 3,000,000 after
    // cut_to(3000000), 5,000,100 after append(100, 'x').
    std::vector<std::string> expected{"file:      " + copy + ", " + with_digit_groups(bytes.size()) + " bytes",
                                      c.original.settings + stated};
    if (!c.original.note.empty())
        expected.push_back(c.original.note);
    // Expected lines in report order: file, settings, note, the case's findings, then the fill
    // note and the size note where they apply.
    expected.insert(expected.end(), c.findings.begin(), c.findings.end());
    if (c.original.one_value)
        expected.push_back(CONSTANT_FILL_NOTE);
    // Added last when no --size was given, after the constant fill note.
    if (!size_stated)
        expected.push_back(SIZE_NOT_STATED_NOTE);
    std::vector<std::string> report;
    // report_without_timing fills report from the checker's output; on failure the comparison is
    // not made.
    ASSERT_TRUE(report_without_timing(checked.output, report));
    EXPECT_EQ(report, expected);
}

// The numbers in the findings follow from blocks of 4,096 bytes. A byte changed at 123,456 falls
// in the block from 122,880, the 31st, so 4,096 bytes count as changed, 4,995,904 of 5,000,000 as
// intact, and the medium holds the data up to 122,880. In ChangedAndCut the change at offset 5
// puts the capacity at 0, and its 1,500,001 damaged bytes are that one byte plus the 1,500,000 cut
// off, in sections 0, 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    FilegenCheck, CheckDamagedFile,
    testing::Values(
        // A damaged first section must not mislead the reading of the settings.
        DamageCase{"LetterInTheFirstSection", LETTERS, change_byte(123456, '#'), {}, 1,
                   {"damaged:   first difference at offset 123,456 in section 0: expected 0x4d 'M', found 0x23 '#'",
                    "damaged:   1 byte in 1 of 5 sections", "damaged:   range at offset 123,456, 1 byte",
                    "blocks:    4,995,904 bytes intact, 0 overwritten, 4,096 changed, 0 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds the file's data from its start up to offset 122,880, of 5,000,000 bytes"}},
        DamageCase{"LetterInAMiddleSection", LETTERS, change_byte(2345678, '#'), {"--all"}, 1,
                   {"section 2 at offset 2,000,000: 1 byte differs, the first at offset 2,345,678: expected 0x61 "
                    "'a', found 0x23 '#'",
                    "damaged:   first difference at offset 2,345,678 in section 2: expected 0x61 'a', found 0x23 '#'",
                    "damaged:   1 byte in 1 of 5 sections", "damaged:   range at offset 2,345,678, 1 byte",
                    "blocks:    4,995,904 bytes intact, 0 overwritten, 4,096 changed, 0 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds the file's data from its start up to offset 2,342,912, of 5,000,000 bytes"}},
        DamageCase{"LastByteOfAPartialSection", STARS, change_byte(2500000, '+'), {}, 1,
                   {"damaged:   first difference at offset 2,500,000 in section 2: expected 0x2a '*', found 0x2b '+'",
                    "damaged:   1 byte in 1 of 3 sections", "damaged:   range at offset 2,500,000, 1 byte",
                    "blocks:    2,498,560 bytes intact, 0 overwritten, 1,441 changed, 0 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds the file's data from its start up to offset 2,498,560, of 2,500,001 bytes"}},
        // A broken record names no section.
        DamageCase{"CheckpointSize", LETTERS, change_byte(2000017, 'Q'), {"--all"}, 1,
                   {"section 2 at offset 2,000,000: 1 byte differs, the first at offset 2,000,017: expected 0x30 "
                    "'0', found 0x51 'Q'",
                    "damaged:   first difference at offset 2,000,017 in section 2: expected 0x30 '0', found 0x51 'Q'",
                    "damaged:   1 byte in 1 of 5 sections", "damaged:   range at offset 2,000,017, 1 byte",
                    "blocks:    4,995,904 bytes intact, 0 overwritten, 4,096 changed, 0 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds the file's data from its start up to offset 1,998,848, of 5,000,000 bytes"}},
        DamageCase{"CheckpointNamingAnotherSection", LETTERS, change_byte(3000009, '1'), {"--all"}, 1,
                   {"section 3 at offset 3,000,000: 1 byte differs, the first at offset 3,000,009: expected 0x33 "
                    "'3', found 0x31 '1'",
                    "  its checkpoint names section 1",
                    "damaged:   first difference at offset 3,000,009 in section 3: expected 0x33 '3', found 0x31 '1'",
                    "damaged:   1 byte in 1 of 5 sections", "damaged:   range at offset 3,000,009, 1 byte",
                    "misplaced: section 3 at offset 3,000,000 holds section 1", MOVED_NOTE,
                    "blocks:    4,995,904 bytes intact, 0 overwritten, 4,096 changed, 0 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds the file's data from its start up to offset 2,998,272, of 5,000,000 bytes"}},
        DamageCase{"SwappedSections", LETTERS, swap_sections(1, 3), {"--all"}, 1,
                   {"section 1 at offset 1,000,000: 999,978 bytes differ, the first at offset 1,000,009: expected "
                    "0x31 '1', found 0x33 '3'",
                    "  its checkpoint names section 3",
                    "section 3 at offset 3,000,000: 999,978 bytes differ, the first at offset 3,000,009: expected "
                    "0x33 '3', found 0x31 '1'",
                    "  its checkpoint names section 1",
                    "damaged:   first difference at offset 1,000,009 in section 1: expected 0x31 '1', found 0x33 '3'",
                    "damaged:   1,999,956 bytes in 2 of 5 sections",
                    // Bytes of the checkpoints that happen to match do not split a range.
                    "damaged:   range at offset 1,000,009, 999,991 bytes",
                    "damaged:   range at offset 3,000,009, 999,991 bytes",
                    "misplaced: section 1 at offset 1,000,000 holds section 3",
                    "misplaced: section 3 at offset 3,000,000 holds section 1", MOVED_NOTE,
                    "blocks:    2,992,960 bytes intact, 2,002,944 overwritten, 4,096 changed, 0 lost (in blocks of 4,096 bytes)",
                    "displaced: offset 999,424, 999,424 bytes, hold the data written for offset 2,999,424",
                    "displaced: offset 2,998,272, 1,003,520 bytes, hold the data written for offset 998,272",
                    "capacity:  the medium holds the file's data from its start up to offset 999,424, of 5,000,000 bytes"}},
        // Whole sections, and no size stated: nothing tells that more were due.
        DamageCase{"CutAtASectionBoundary", LETTERS, cut_to(3000000), {}, 0,
                   {"intact:    3,000,000 bytes in 3 sections"}},
        DamageCase{"CutAtASectionBoundaryWithTheSizeStated", LETTERS, cut_to(3000000),
                   {"--size", "5000000", "--all"}, 1,
                   {"size:      5,000,000 bytes expected (stated)",
                    "sections 3 to 4 from offset 3,000,000: missing",
                    "damaged:   first difference at offset 3,000,000 in section 3: expected 0x20 ' ', found the end "
                    "of the file",
                    "truncated: the file ends at 3,000,000 bytes; 5,000,000 expected",
                    "damaged:   2,000,000 bytes in 2 of 5 sections", "damaged:   range at offset 3,000,000, 2,000,000 bytes",
                    "blocks:    2,998,272 bytes intact, 0 overwritten, 0 changed, 2,001,728 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds the file's data from its start up to offset 2,998,272, of 5,000,000 bytes"}},
        DamageCase{"CutInsideASectionWithTheSizeStated", LETTERS, cut_to(3500000), {"--size=5000000", "--all"}, 1,
                   {"size:      5,000,000 bytes expected (stated)",
                    "section 3 at offset 3,000,000: 500,000 bytes differ, the first at offset 3,500,000: expected "
                    "0x6d 'm', found the end of the file",
                    "section 4 at offset 4,000,000: missing",
                    "damaged:   first difference at offset 3,500,000 in section 3: expected 0x6d 'm', found the end "
                    "of the file",
                    "truncated: the file ends at 3,500,000 bytes; 5,000,000 expected",
                    "damaged:   1,500,000 bytes in 2 of 5 sections", "damaged:   range at offset 3,500,000, 1,500,000 bytes",
                    "blocks:    3,497,984 bytes intact, 0 overwritten, 0 changed, 1,502,016 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds the file's data from its start up to offset 3,497,984, of 5,000,000 bytes"}},
        // The first difference comes before the end; the end is short all the same.
        DamageCase{"ChangedAndCut", LETTERS, both(change_byte(5, '#'), cut_to(3500000)), {"--size", "5000000"}, 1,
                   {"size:      5,000,000 bytes expected (stated)",
                    "damaged:   first difference at offset 5 in section 0: expected 0x20 ' ', found 0x23 '#'",
                    "truncated: the file ends at 3,500,000 bytes; 5,000,000 expected",
                    "damaged:   1,500,001 bytes in 3 of 5 sections", "damaged:   range at offset 5, 1 byte",
                    "damaged:   range at offset 3,500,000, 1,500,000 bytes",
                    "blocks:    3,493,888 bytes intact, 0 overwritten, 4,096 changed, 1,502,016 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds the file's data from its start up to offset 0, of 5,000,000 bytes"}},
        // A section size below a whole section is the size of the file.
        DamageCase{"OneSectionFileCut", ZEROS_ONE_UNIT, cut_to(30000), {}, 1,
                   {"size:      65,536 bytes expected (from the checkpoint's section size)",
                    "damaged:   first difference at offset 30,000 in section 0: expected 0x00, found the end of the "
                    "file",
                    "truncated: the file ends at 30,000 bytes; 65,536 expected",
                    "damaged:   35,536 bytes in 1 of 1 section", "damaged:   range at offset 30,000, 35,536 bytes",
                    "blocks:    28,672 bytes intact, 0 overwritten, 0 changed, 36,864 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds the file's data from its start up to offset 28,672, of 65,536 bytes"}},
        // A whole section's size says only that there was at least one.
        DamageCase{"WholeSectionFileCut", ZEROS_ONE_SECTION, cut_to(600000), {}, 1,
                   {"size:      at least 1,000,000 bytes expected (from the checkpoint's section size)",
                    "damaged:   first difference at offset 600,000 in section 0: expected 0x00, found the end of the "
                    "file",
                    "truncated: the file ends at 600,000 bytes; at least 1,000,000 expected",
                    "damaged:   400,000 bytes in 1 of 1 section", "damaged:   range at offset 600,000, 400,000 bytes",
                    "blocks:    598,016 bytes intact, 0 overwritten, 0 changed, 401,984 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds the file's data from its start up to offset 598,016, of 1,000,000 bytes"}},
        DamageCase{"BytesAppended", LETTERS, append(100, 'x'), {"--size", "5000000"}, 1,
                   {"size:      5,000,000 bytes expected (stated)",
                    "damaged:   first difference at offset 5,000,000, past the last section: expected the end of the "
                    "file, found 0x78 'x'",
                    "damaged:   100 bytes past the expected end at 5,000,000",
                    "blocks:    5,000,000 bytes intact, 0 overwritten, 0 changed, 0 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds all 5,000,000 bytes of the file's data"}},
        // Every byte is one too many when the file should be empty.
        DamageCase{"NothingWasDue", ZEROS_ONE_UNIT_NONE_DUE, [](std::string&) {}, {"--size", "0"}, 1,
                   {"size:      0 bytes expected (stated)",
                    "damaged:   first difference at offset 0, past the last section: expected the end of the file, "
                    "found 0x20 ' '",
                    "damaged:   65,536 bytes past the expected end at 0",
                    "blocks:    0 bytes intact, 0 overwritten, 0 changed, 0 lost (in blocks of 4,096 bytes)",
                    "capacity:  the medium holds all 0 bytes of the file's data"}}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

} // namespace
