// Choosing and creating the output file, through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_session.h"

namespace {

// The page exactly as it reaches standard error: four blank lines, then a prompt with no newline,
// because the binary stops there to read.
const std::string NAME_PAGE = "\n\n\n\nInput the name of the file to create\n"
                              "Caution, if the file exists it will be overwritten: ";
const std::string NO_MORE_INPUT = "\nNo more input: run abandoned.\n";

TEST(OutputFileFromArgument, IsEmptiedBeforeTheFirstQuestion)
{
    TemporaryDirectory directory;
    std::ofstream(directory.file("out.dat")) << "old data";
    TerminalSession session(launch_in(directory, {"out.dat"}));
    ASSERT_TRUE(session.wait_until_reading());

    // The old contents are already gone when the first question is asked, before any size is
    // known.
    EXPECT_EQ(std::filesystem::file_size(directory.file("out.dat")), 0u);
    EXPECT_EQ(session.error_output(), size_question(directory.file("out.dat")));

    session.press(key::ctrl_c);
    EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(2));
    // Abandoning with Ctrl-C at the size question also removes the emptied file, so status 2
    // leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(directory.file("out.dat")));
}

// The name is the first word of the line; the rest of it is dropped before
// the size is asked.
TEST(OutputFileNamePage, TakesTheFirstWordTypedAsTheName)
{
    TemporaryDirectory directory;
    TerminalSession session(launch_in(directory, {}));
    ASSERT_TRUE(session.wait_until_reading());
    EXPECT_EQ(session.error_output(), NAME_PAGE);

    session.type_line("big file.dat");
    ASSERT_TRUE(session.wait_until_reading());

    // Only "big" is created, and the size question names its full path in the directory.
    EXPECT_EQ(session.error_output(), NAME_PAGE + size_question(directory.file("big")));
    EXPECT_TRUE(std::filesystem::exists(directory.file("big")));
    EXPECT_FALSE(std::filesystem::exists(directory.file("file.dat")));

    session.press(key::ctrl_c);
    EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(2));
}

struct FailureCase {
    const char* name;
    const char* argument;
    const char* path; // in the working directory; empty for the directory itself
    friend void PrintTo(const FailureCase& c, std::ostream* stream) { *stream << '"' << c.argument << '"'; }
};

class OutputFileCreationFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(OutputFileCreationFailure, NamesThePathAndEndsWithStatus1)
{
    TemporaryDirectory directory;
    TerminalSession session(launch_in(directory, {GetParam().argument}));

    EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(1));
    // An empty `path` stands for the directory itself, which is what an empty argument names.
    const std::string path = *GetParam().path ? directory.file(GetParam().path) : directory.path().string();
    EXPECT_TRUE(is_creation_failure(session.output(), path));
    EXPECT_EQ(session.error_output(), "");
    // Status 1 leaves the directory empty, so not even the missing subdirectory is made.
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

INSTANTIATE_TEST_SUITE_P(OutputFile, OutputFileCreationFailure,
                         testing::Values(FailureCase{"MissingDirectory", "missing/out.dat", "missing/out.dat"},
                                         FailureCase{"EmptyNameIsTheDirectoryItself", "", ""}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(OutputFileCreationFailure, WhenAnotherProcessHoldsTheFileItIsLeftAlone)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("held.dat");
    std::ofstream(path) << "in use";
    // O_CLOEXEC keeps this descriptor, and with it the lock, from passing into a program started
    // by exec, so only the test holds the lock.
    const int holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    TerminalSession session(launch_in(directory, {"held.dat"}));

    EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(1));
    EXPECT_TRUE(is_creation_failure(session.output(), path));
    // The failed run must neither truncate nor write the held file.
    EXPECT_EQ(contents_of(path), "in use");
    close(holder);
}

// One way input can run out at the name question. `input` is what is fed in, with nullopt for
// none, and `press_ctrl_d` sends Ctrl-D once the binary is reading.
struct EndOfInputCase {
    const char* name;
    Console console;
    std::optional<std::string> input;
    bool press_ctrl_d;
    friend void PrintTo(const EndOfInputCase& c, std::ostream* stream) { *stream << c.name; }
};

class NameQuestionAtEndOfInput : public testing::TestWithParam<EndOfInputCase> {};

TEST_P(NameQuestionAtEndOfInput, AbandonsTheRunWithStatus2)
{
    TemporaryDirectory directory;
    Launch launch = launch_in(directory, {});
    launch.console = GetParam().console;
    launch.input = GetParam().input;
    TerminalSession session(launch);
    // Waiting first makes the Ctrl-D land at the name question rather than before it.
    if (GetParam().press_ctrl_d) {
        ASSERT_TRUE(session.wait_until_reading());
        session.press(key::ctrl_d);
    }

    EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(2));
    // Lines holding only blanks and tabs count as no input, so every case ends with the same page,
    // message, status and empty directory.
    EXPECT_EQ(session.error_output(), NAME_PAGE + NO_MORE_INPUT);
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

// Null input with no console and an empty pipe at a terminal both run out without a keystroke,
// unlike the Ctrl-D case.
INSTANTIATE_TEST_SUITE_P(
    OutputFile, NameQuestionAtEndOfInput,
    testing::Values(EndOfInputCase{"CtrlDAtTheTerminal", Console::terminal, std::nullopt, true},
                    EndOfInputCase{"NoConsoleAndNullInput", Console::none, std::nullopt, false},
                    EndOfInputCase{"NoConsoleAndOnlyBlankLines", Console::none, " \n\t\n\n", false},
                    EndOfInputCase{"EmptyPipeAtTheTerminal", Console::terminal, "", false}),
    [](const testing::TestParamInfo<EndOfInputCase>& info) { return std::string(info.param.name); });

} // namespace
