// A closed terminal at a question, with SIGHUP at its default: filegen ends
// by SIGHUP, and the empty file it created stays. The terminal ends its input
// a moment before the signal comes (and for a program that is not the
// session's leader, the signal comes only when the shell passes it on), so a
// read that took the end of the input for an answer would often get there
// first: abandon the run, delete the file or end with status 2. Each
// question is hung up at many times over to show such a race.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/questions.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_session.h"

namespace {

constexpr int RUNS = 50;

class HangUpAtAQuestion : public testing::TestWithParam<Question> {};

TEST_P(HangUpAtAQuestion, EndsByTheSignalEveryTime)
{
    const Question& question = GetParam();
    // The name question comes before the file exists.
    const std::vector<std::string> left =
        question.arguments.empty() ? std::vector<std::string>{} : std::vector<std::string>{"out.dat"};
    for (int run = 1; run <= RUNS; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << " of " << RUNS);
        TemporaryDirectory directory;
        TerminalSession session(launch_for(directory, question));
        ASSERT_TRUE(reach(session, question));

        session.hang_up();

        ASSERT_EQ(session.wait_for_exit(), ExitStatus::killed_by(SIGHUP)) << session.error_output();
        ASSERT_EQ(entries_of(directory.path()), left);
        if (!left.empty()) {
            ASSERT_EQ(std::filesystem::file_size(directory.file("out.dat")), 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HangUp, HangUpAtAQuestion,
                         testing::Values(NAME, SIZE, ALIGNMENT_OFFER, FOUR_GIB_LIMIT, FREE_SPACE_CLAMP, FILL_MENU,
                                         PERIOD_CHANGE, NEW_PERIOD, CHARACTER_VALUE, CHARACTER_CHECK, CHECKPOINTS,
                                         SUMMARY),
                         [](const testing::TestParamInfo<Question>& info) { return std::string(info.param.name); });

} // namespace
