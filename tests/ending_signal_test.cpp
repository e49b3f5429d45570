// SIGTERM, SIGHUP and SIGQUIT at a question that holds the terminal raw: the
// process still ends by that signal, at once, and the empty file it created
// stays; but the terminal's mode is put back first, so whatever runs next
// finds it as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <tuple>

#include "tests/support/questions.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_session.h"

namespace {

struct EndingSignal {
    const char* name;
    int number;
    friend void PrintTo(const EndingSignal& s, std::ostream* stream) { *stream << s.name; }
};

class EndedAtAKeyQuestion : public testing::TestWithParam<std::tuple<Question, EndingSignal>> {};

TEST_P(EndedAtAKeyQuestion, EndsByTheSignalWithTheTerminalAsItWasAndTheEmptyFileKept)
{
    const auto& [question, ending] = GetParam();
    TemporaryDirectory directory;
    TerminalSession session(launch_for(directory, question));
    ASSERT_TRUE(reach(session, question));
    ASSERT_NE(session.mode_now(), session.mode_before()) << "the question does not read raw";

    session.send_signal(ending.number);

    EXPECT_EQ(session.wait_for_exit(), ExitStatus::killed_by(ending.number));
    ASSERT_TRUE(session.mode_before());
    EXPECT_EQ(session.mode_after(), session.mode_before());
    EXPECT_EQ(entries_of(directory.path()), std::vector<std::string>{"out.dat"});
    EXPECT_EQ(std::filesystem::file_size(directory.file("out.dat")), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EndingSignal, EndedAtAKeyQuestion,
    testing::Combine(testing::Values(ALIGNMENT_OFFER, FOUR_GIB_LIMIT, FILL_MENU, PERIOD_CHANGE, CHARACTER_CHECK,
                                     CHECKPOINTS, SUMMARY),
                     testing::Values(EndingSignal{"Term", SIGTERM}, EndingSignal{"Hup", SIGHUP},
                                     EndingSignal{"Quit", SIGQUIT})),
    [](const testing::TestParamInfo<EndedAtAKeyQuestion::ParamType>& info) {
        return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
    });

} // namespace
