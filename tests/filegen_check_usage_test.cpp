// filegen-check on what it cannot check, and on mistakes on its command
// line: status 2 and a message that says what is wrong; and the two things
// it can always answer, --help and an empty file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/temporary_directory.h"

namespace {

// Bytes no fill makes, the first of them not zero.
std::string noise(std::size_t count)
{
    // A fixed seed gives the same bytes on every run, so the counts expected from them stay fixed.
    std::mt19937 generator(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& value : bytes)
        value = static_cast<char>(byte(generator));
    // 0x52, the byte the stated zero fill reports as first found in the test below.
    bytes[0] = 'R';
    return bytes;
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A path the checker cannot check, and the message it must print for it.
struct UncheckableCase {
    const char* name;
    // Makes what the path names.
    void (*make)(const std::string& path);
    // The message is these two around the path.
    const char* before_path;
    // The whole message is "filegen-check: ", before_path, the path, after_path and a newline.
    const char* after_path;
    // Lets gtest name the case in failure output instead of printing its bytes.
    friend void PrintTo(const UncheckableCase& c, std::ostream* stream) { *stream << c.name; }
};

class Uncheckable : public testing::TestWithParam<UncheckableCase> {};

TEST_P(Uncheckable, EndsWithStatus2AndSaysWhy)
{
    const UncheckableCase& c = GetParam();
    TemporaryDirectory directory;
    const std::string path = directory.file("target");
    // Makes nothing for the missing file, so the path stays absent.
    c.make(path);

    const ProgramOutcome checked = run_checker({path});

    EXPECT_EQ(checked.status, ExitStatus::exited(2));
    // On a refusal, standard output stays empty and the one message goes to standard error.
    EXPECT_EQ(checked.output, "");
    EXPECT_EQ(checked.error, "filegen-check: " + (c.before_path + path + c.after_path) + "\n");
}

// Test names come from the case names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    FilegenCheck, Uncheckable,
    testing::Values(
        UncheckableCase{"MissingFile", [](const std::string&) {}, "cannot open ", ": No such file or directory"},
        // A directory is checked as a set of files; this one holds none.
        UncheckableCase{"Directory", [](const std::string& path) { mkdir(path.c_str(), 0700); },
                        "no files of a set in ", " (000001.fgd, 000002.fgd, ...)"},
        UncheckableCase{"RandomBytes", [](const std::string& path) { write_file(path, noise(100000)); },
                        "",
                        " does not look like a file filegen writes: no fill reproduces its first bytes. State the "
                        "settings (see --help) to check it anyway."}),
    [](const testing::TestParamInfo<UncheckableCase>& info) { return std::string(info.param.name); });

TEST(FilegenCheck, ChecksRandomBytesAgainstStatedSettings)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("noise");
    write_file(path, noise(100000));

    // Stated settings override the guess that refuses noise, so the check runs and ends with
    // status 1 instead of 2.
    const ProgramOutcome checked = run_checker({"--fill", "zero", "--checkpoints", "off", path});

    EXPECT_EQ(checked.status, ExitStatus::exited(1));
    std::vector<std::string> report;
    ASSERT_TRUE(report_without_timing(checked.output, report));
    // Fewer than 100,000 bytes differ because some noise bytes are zero and match the zero fill,
    // yet whole blocks hold no good data, so all 100,000 count as lost.
    EXPECT_EQ(report, (std::vector<std::string>{
                          "file:      " + path + ", 100,000 bytes",
                          "settings:  zero fill, checkpoints off, sections of 100,000 bytes (fill, checkpoints "
                          "stated, the rest inferred)",
                          "damaged:   first difference at offset 0 in section 0: expected 0x00, found 0x52 'R'",
                          "damaged:   99,629 bytes in 1 of 1 section",
                          "damaged:   range at offset 0, 100,000 bytes",
                          "blocks:    0 bytes intact, 0 overwritten, 0 changed, 100,000 lost (in blocks of 4,096 "
                          "bytes)",
                          "capacity:  the medium holds the file's data from its start up to offset 0, of 100,000 "
                          "bytes",
                          CONSTANT_FILL_NOTE, SIZE_NOT_STATED_NOTE}));
}

TEST(FilegenCheck, TakesAnEmptyFileForIntact)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("empty");
    write_file(path, "");

    const ProgramOutcome checked = run_checker({path});

    // An empty file is intact, with no settings to infer and nothing on standard error.
    EXPECT_EQ(checked.status, ExitStatus::exited(0));
    EXPECT_EQ(checked.error, "");
    std::vector<std::string> report;
    ASSERT_TRUE(report_without_timing(checked.output, report));
    EXPECT_EQ(report, (std::vector<std::string>{"file:      " + path + ", 0 bytes",
                                                "settings:  none to infer: the file is empty",
                                                "intact:    0 bytes in 0 sections", SIZE_NOT_STATED_NOTE}));
}

TEST(FilegenCheck, ShowsItsUsageOnHelp)
{
    const ProgramOutcome checked = run_checker({"--help"});

    EXPECT_EQ(checked.status, ExitStatus::exited(0));
    EXPECT_EQ(checked.error, "");
    EXPECT_TRUE(checked.output.starts_with("Usage: filegen-check [OPTION]... FILE\n")) << checked.output;
    // Each option must at least be named somewhere in the usage text.
    for (const char* option : {"--fill", "--period", "--char", "--checkpoints", "--size", "--all", "--help"})
        EXPECT_NE(checked.output.find(option), std::string::npos) << option;
}

// A command line with a mistake in it, and the message that must name the mistake.
struct MistakeCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
    friend void PrintTo(const MistakeCase& c, std::ostream* stream) { *stream << c.name; }
};

class CommandLineMistake : public testing::TestWithParam<MistakeCase> {};

TEST_P(CommandLineMistake, EndsWithStatus2AndPointsToHelp)
{
    const MistakeCase& c = GetParam();

    const ProgramOutcome checked = run_checker(c.arguments);

    EXPECT_EQ(checked.status, ExitStatus::exited(2));
    EXPECT_EQ(checked.output, "");
    // The message is followed by a line that points to --help.
    EXPECT_EQ(checked.error, "filegen-check: " + std::string(c.message) + "\nTry 'filegen-check --help'.\n");
}

INSTANTIATE_TEST_SUITE_P(
    FilegenCheck, CommandLineMistake,
    testing::Values(MistakeCase{"NoFile", {}, "no file named"},
                    MistakeCase{"UnknownOption", {"--bogus", "f"}, "unknown option '--bogus'"},
                    MistakeCase{"ZeroPeriod", {"--period", "0", "f"},
                                "--period takes a whole number from 1 to 4294967295, not '0'"},
                    MistakeCase{"TwoFiles", {"a", "b"}, "one file at a time: 'a' and 'b'"},
                    MistakeCase{"NoValue", {"f", "--size"}, "--size needs a value"}),
    [](const testing::TestParamInfo<MistakeCase>& info) { return std::string(info.param.name); });

} // namespace
