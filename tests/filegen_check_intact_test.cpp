// filegen-check on files the real filegen wrote, in every fill: each is
// intact, read with the settings it was written with (or the reading that
// gives the same bytes), its bytes and sections counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/written_files.h"
#include "tests/support/zero_fill_run.h"

namespace {

// Zero fill takes neither a letter period nor a byte, so both stay 0 and only the checkpoint
// choice varies between the zero cases.
FillChoice zeros(bool checkpoints)
{
    // The fields go in the order kind, period, byte, checkpoints, as all three builders here fill
    // them.
    return {FillKind::zero, 0, 0, checkpoints};
}

// A period of 0 keeps the one filegen offers.
FillChoice letters(std::uint32_t period)
{
    // Checkpoints are always on for letters, because the cases below hold that the writer never
    // leaves them out of the alphabet.
    return {FillKind::alphabet, period, 0, true};
}

// The byte goes in the third field and the period stays 0.
FillChoice character(unsigned char byte, bool checkpoints)
{
    return {FillKind::character, 0, byte, checkpoints};
}

std::string byte_count(std::uint64_t count)
{
    // Exactly 1 takes the singular: 1 gives "1 byte", while 65536 gives "65,536 bytes" as the
    // expected lines spell it.
    return with_digit_groups(count) + (count == 1 ? " byte" : " bytes");
}

// One row of the table: a file filegen wrote at a given size and fill, and the report lines the
// checker must print for it.
struct IntactCase {
    // Also the test's name, through PrintTo and the name generator at the end, so it must stay a
    // valid test name.
    const char* name;
    // Also used in the file line and the intact line, so the report's byte counts must match it
    // exactly.
    std::uint64_t size;
    FillChoice choice;
    // The settings line and, when another reading gives the same bytes, the
    // note that says so.
    std::vector<std::string> settings;
    // Placed after "in" on the intact line, for example "3 sections".
    const char* sections;
    // A fill of one byte value throughout, but for the checkpoints.
    bool one_value = true;
    // Without checkpoints such a fill is what a medium that lost its data
    // holds too: the user states that it was written so.
    std::vector<std::string> stated = {};
    // Printing only the name keeps a failing case's parameter short in the test output.
    friend void PrintTo(const IntactCase& c, std::ostream* stream) { *stream << c.name; }
};

// The `files` member used below comes from WithWrittenFiles and hands out the files filegen wrote.
class CheckIntactFile : public WithWrittenFiles<testing::TestWithParam<IntactCase>> {};

TEST_P(CheckIntactFile, SaysIntactWithTheSettingsAndTheCounts)
{
    const IntactCase& c = GetParam();
    // The file is looked up by size and fill; an empty path stops the case before the checker
    // runs.
    const std::string path = files->path_of(c.size, c.choice);
    ASSERT_FALSE(path.empty());

    // Stated options come first and the path last, for example --checkpoints off followed by the
    // path.
    std::vector<std::string> arguments = c.stated;
    arguments.push_back(path);
    const ProgramOutcome checked = run_checker(arguments);

    // The output and the error text are printed with the failure, so a wrong exit status shows
    // what the checker said.
    EXPECT_EQ(checked.status, ExitStatus::exited(0)) << checked.output << checked.error;
    EXPECT_EQ(checked.error, "");
    // The lines in order: the file line, the settings line and its note, the intact line, the
    // constant fill note for one-value fills, then the size note. No case passes --size, so the
    // size note always closes the report.
    std::vector<std::string> expected{"file:      " + path + ", " + byte_count(c.size)};
    expected.insert(expected.end(), c.settings.begin(), c.settings.end());
    // Worked example: 2,500,001 bytes in sections of 1,000,000 are two whole sections and one of
    // 500,001, hence "3 sections".
    expected.push_back("intact:    " + byte_count(c.size) + " in " + c.sections);
    // Letters count as one value only when no section holds a change of letter, as in
    // LettersEverySection, so the cases with shorter periods set this to false.
    if (c.one_value)
        expected.push_back(CONSTANT_FILL_NOTE);
    expected.push_back(SIZE_NOT_STATED_NOTE);
    std::vector<std::string> report;
    // The comparison stops here if the output cannot be turned into report lines.
    ASSERT_TRUE(report_without_timing(checked.output, report));
    EXPECT_EQ(report, expected);
}

// The option a user passes to state that a one-value file was written without checkpoints.
const std::vector<std::string> CHECKPOINTS_OFF{"--checkpoints", "off"};
// Zero fill and character 0 write the same bytes, so both the zero and the character 0 cases
// expect the zero reading together with this note.
const std::string ZERO_NOTE = "note:      character 0 gives the same bytes; read as zero fill";
// Shared by LettersLongerThanASection and Character65: both read as character 65 'A', and an
// alphabet fill could have written the same bytes.
const std::string LETTER_A_NOTE =
    "note:      alphabet fill, letter period longer than a section gives the same bytes; read as character 65 'A'";

// The sizes show how sections are inferred: 1, 24 and 65,536 bytes make a single section of the
// file's own size, while 1,000,000 and more use sections of 1,000,000. The default letter period
// also follows the size: 10 at 24 bytes, 100 at 65,536 and 10,000 at 3,000,000.
INSTANTIATE_TEST_SUITE_P(
    FilegenCheck, CheckIntactFile,
    testing::Values(
        // One byte: the first blank of the checkpoint, which every fill shares.
        IntactCase{"ZeroOneByte", 1, zeros(true),
                   {"settings:  zero fill, checkpoints on, sections of 1 byte (inferred from the file)", ZERO_NOTE},
                   "1 section"},
        IntactCase{"ZeroOneUnit", 65536, zeros(true),
                   {"settings:  zero fill, checkpoints on, sections of 65,536 bytes (inferred from the file)",
                    ZERO_NOTE},
                   "1 section"},
        IntactCase{"ZeroOneWholeSection", 1000000, zeros(true),
                   {"settings:  zero fill, checkpoints on, sections of 1,000,000 bytes (inferred from the file)",
                    ZERO_NOTE},
                   "1 section"},
        IntactCase{"ZeroWithoutCheckpoints", 2500001, zeros(false),
                   {"settings:  zero fill, checkpoints off, sections of 1,000,000 bytes (checkpoints stated, the "
                    "rest inferred)",
                    ZERO_NOTE},
                   "3 sections", true, CHECKPOINTS_OFF},
        IntactCase{"LettersEveryByte", 2500001, letters(1),
                   {"settings:  alphabet fill, letter period 1, checkpoints on, sections of 1,000,000 bytes "
                    "(inferred from the file)"},
                   "3 sections", false},
        IntactCase{"LettersEverySevenBytes", 3000000, letters(7),
                   {"settings:  alphabet fill, letter period 7, checkpoints on, sections of 1,000,000 bytes "
                    "(inferred from the file)"},
                   "3 sections", false},
        IntactCase{"LettersAtTheDefaultPeriod", 3000000, letters(0),
                   {"settings:  alphabet fill, letter period 10,000, checkpoints on, sections of 1,000,000 bytes "
                    "(inferred from the file)"},
                   "3 sections", false},
        IntactCase{"LettersAtTheSmallFilePeriod", 65536, letters(0),
                   {"settings:  alphabet fill, letter period 100, checkpoints on, sections of 65,536 bytes "
                    "(inferred from the file)"},
                   "1 section", false},
        // Five letters past the checkpoint, and no change among them.
        IntactCase{"LettersInATinyFile", 24, letters(0),
                   {"settings:  alphabet fill, letter period 10, checkpoints on, sections of 24 bytes (inferred "
                    "from the file)"},
                   "1 section", false},
        // Each section one letter: no change inside any of them.
        IntactCase{"LettersEverySection", 3000000, letters(1000000),
                   {"settings:  alphabet fill, letter period 1,000,000, checkpoints on, sections of 1,000,000 "
                    "bytes (inferred from the file)"},
                   "3 sections"},
        IntactCase{"LettersLongerThanASection", 2500001, letters(2000000),
                   {"settings:  character 65 'A', checkpoints on, sections of 1,000,000 bytes (inferred from the "
                    "file)",
                    LETTER_A_NOTE},
                   "3 sections"},
        IntactCase{"Character42", 2500001, character(42, true),
                   {"settings:  character 42 '*', checkpoints on, sections of 1,000,000 bytes (inferred from the "
                    "file)"},
                   "3 sections"},
        IntactCase{"Character42WithoutCheckpointsOneByte", 1, character(42, false),
                   {"settings:  character 42 '*', checkpoints off, sections of 1 byte (checkpoints stated, the rest "
                    "inferred)"},
                   "1 section", true, CHECKPOINTS_OFF},
        IntactCase{"Character65", 65536, character(65, true),
                   {"settings:  character 65 'A', checkpoints on, sections of 65,536 bytes (inferred from the "
                    "file)",
                    LETTER_A_NOTE},
                   "1 section"},
        // The writer never leaves the checkpoints out of the alphabet.
        IntactCase{"Character65WithoutCheckpoints", 1000000, character(65, false),
                   {"settings:  character 65 'A', checkpoints off, sections of 1,000,000 bytes (checkpoints stated, "
                    "the rest inferred)"},
                   "1 section", true, CHECKPOINTS_OFF},
        IntactCase{"Character0", 3000000, character(0, true),
                   {"settings:  zero fill, checkpoints on, sections of 1,000,000 bytes (inferred from the file)",
                    ZERO_NOTE},
                   "3 sections"},
        IntactCase{"Character0WithoutCheckpoints", 65536, character(0, false),
                   {"settings:  zero fill, checkpoints off, sections of 65,536 bytes (checkpoints stated, the rest "
                    "inferred)",
                    ZERO_NOTE},
                   "1 section", true, CHECKPOINTS_OFF}),
    [](const testing::TestParamInfo<IntactCase>& info) { return std::string(info.param.name); });

} // namespace
