// filegen-write's files, byte for byte: the tests' own model of the format,
// and the file filegen writes when given the same answers at its pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/expected_file.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/written_files.h"
#include "tests/support/writer_run.h"

namespace {

// The letter period filegen offers for a file of `size` bytes: the ladder
// for files below one section.
std::uint32_t offered_period(std::uint64_t size)
{
    // The order of the tests matters: exactly 10000 bytes is caught here before it could reach the
    // `size <= 100000` rung. Traced over SIZES, 0, 1 and 23 get 10, 65536 gets 100, 999999 gets
    // 5000, and 1000000 and 2500000 get 10000.
    if (size >= 1000000 || size == 10000)
        return 10000;
    if (size < 10000)
        return 10;
    if (size <= 100000)
        return 100;
    return size <= 500000 ? 1000 : 5000;
}

// One row of the table: `name` becomes part of the test's name, `options` go to filegen-write as
// given, and `choice` is what the model and the answered run are fed.
struct Settings {
    const char* name;
    std::vector<std::string> options;
    FillChoice choice; // an alphabet period of 0: the offered one
};

// The last field of each choice is false exactly in the rows that pass "--checkpoints off". The
// character in the Char rows appears both as the option's text and as the choice's number.
const Settings SETTINGS[] = {
    {"Zero", {"--fill", "zero"}, {FillKind::zero, 0, 0, true}},
    {"ZeroBare", {"--fill", "zero", "--checkpoints", "off"}, {FillKind::zero, 0, 0, false}},
    {"AlphabetOffered", {"--fill", "alphabet"}, {FillKind::alphabet, 0, 0, true}},
    {"AlphabetPeriod1", {"--fill", "alphabet", "--period", "1"}, {FillKind::alphabet, 1, 0, true}},
    {"AlphabetPeriod7", {"--fill", "alphabet", "--period", "7"}, {FillKind::alphabet, 7, 0, true}},
    {"AlphabetPeriod10000", {"--fill=alphabet", "--period=10000"}, {FillKind::alphabet, 10000, 0, true}},
    {"Char42", {"--fill", "char", "--char", "42"}, {FillKind::character, 0, 42, true}},
    {"Char255Bare", {"--fill", "char", "--char", "255", "--checkpoints", "off"}, {FillKind::character, 0, 255, false}},
};

// Every size is run with every setting, 8 × 7 = 56 cases. 999999 and 1000000 sit either side of
// the point where the offered period changes from 5000 to 10000.
const std::uint64_t SIZES[] = {0, 1, 23, 65536, 999999, 1000000, 2500000};

using Row = std::tuple<Settings, std::uint64_t>;

class WrittenUnattended : public testing::TestWithParam<Row> {};

TEST_P(WrittenUnattended, EqualsTheModelAndWhatFilegenWrites)
{
    const auto& [settings, size] = GetParam();
    TemporaryDirectory directory;
    std::vector<std::string> arguments = settings.options;
    // The writer runs in the temporary directory, so the relative name out.dat lands there, where
    // the test reads it back.
    arguments.insert(arguments.end(), {"--size", std::to_string(size), "out.dat"});

    const ProgramOutcome outcome = run_program(writer_run(arguments, directory.path().string()));

    ASSERT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    const std::string written = contents_of(directory.file("out.dat"));
    // A copy, so that settings.choice keeps its period of 0 for the answered run below.
    FillChoice modelled = settings.choice;
    if (modelled.kind == FillKind::alphabet && modelled.letter_period == 0)
        modelled.letter_period = offered_period(size);
    EXPECT_TRUE(same_bytes(written, expected_file(size, modelled)));

    // The second file goes into the same directory under another name and must equal the
    // unattended one, so both ways of choosing the fill have to agree byte for byte.
    ASSERT_TRUE(write_with_filegen(directory, "answered.dat", size, settings.choice));
    EXPECT_TRUE(same_bytes(written, contents_of(directory.file("answered.dat"))));
}

INSTANTIATE_TEST_SUITE_P(FilegenWrite, WrittenUnattended,
                         testing::Combine(testing::ValuesIn(SETTINGS), testing::ValuesIn(SIZES)),
                         [](const testing::TestParamInfo<Row>& info) {
                             // The name is made from a row and a size, for example
                             // "AlphabetPeriod7_65536".
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
