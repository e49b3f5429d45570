// The interrupt at every question of the dialogue, through the real binary.
// Sent from outside (kill), SIGINT ends the run wherever it waits, a
// single-key question included: the still-empty file goes, the status is 2
// and the terminal is as it was. Typed at the terminal, Ctrl+C does the same
// at a question that reads a line, and is an ordinary key at one that reads
// a single key.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/questions.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_session.h"

namespace {

const std::string CHARACTER_AGAIN = "\n\nEnter the decimal value of the fill character\n"
                                    "enter a number from 0-255 and hit return key: ";

struct Interruption {
    const char* name;
    void (*send)(TerminalSession&);
    friend void PrintTo(const Interruption& i, std::ostream* stream) { *stream << i.name; }
};

const Interruption KILL{"Kill", [](TerminalSession& session) { session.send_signal(SIGINT); }};
const Interruption CTRL_C{"CtrlC", [](TerminalSession& session) { session.press(key::ctrl_c); }};

class InterruptedQuestion : public testing::TestWithParam<std::tuple<Question, Interruption>> {};

TEST_P(InterruptedQuestion, EndsTheRunWithStatus2AndLeavesNoFile)
{
    const auto& [question, interruption] = GetParam();
    TemporaryDirectory directory;
    TerminalSession session(launch_for(directory, question));
    ASSERT_TRUE(reach(session, question));
    const std::string dialogue = session.error_output();

    interruption.send(session);

    EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(2));
    EXPECT_EQ(session.error_output(), dialogue);
    EXPECT_EQ(session.output(), "");
    EXPECT_TRUE(entries_of(directory.path()).empty());
    ASSERT_TRUE(session.mode_before());
    EXPECT_EQ(session.mode_after(), session.mode_before());
}

std::string interruption_name(const testing::TestParamInfo<InterruptedQuestion::ParamType>& info)
{
    return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
}

// kill reaches the program in raw mode too, where Ctrl+C is only a key.
INSTANTIATE_TEST_SUITE_P(Interrupt, InterruptedQuestion,
                         testing::Combine(testing::Values(NAME, SIZE, ALIGNMENT_OFFER, FOUR_GIB_LIMIT,
                                                          FREE_SPACE_CLAMP, FILL_MENU, PERIOD_CHANGE, NEW_PERIOD,
                                                          CHARACTER_VALUE, CHARACTER_CHECK, CHECKPOINTS, SUMMARY),
                                          testing::Values(KILL)),
                         interruption_name);

// The page that waits for Enter reads a line: Ctrl+C there is the interrupt.
INSTANTIATE_TEST_SUITE_P(TypedAtTheLineQuestion, InterruptedQuestion,
                         testing::Combine(testing::Values(FREE_SPACE_CLAMP), testing::Values(CTRL_C)),
                         interruption_name);

// The check of the fill character reads a single key: Ctrl+C and Ctrl+D are
// keys other than Y, so the value is asked for again.
TEST(InterruptKeyAtTheCharacterCheck, AsksForTheValueAgain)
{
    for (const char key : {key::ctrl_c, key::ctrl_d}) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(key));
        TemporaryDirectory directory;
        TerminalSession session(launch_for(directory, CHARACTER_CHECK));
        ASSERT_TRUE(reach(session, CHARACTER_CHECK));
        std::size_t before = session.error_output().size();

        session.press(key);
        ASSERT_TRUE(session.wait_until_reading());
        EXPECT_EQ(session.error_output().substr(before), CHARACTER_AGAIN);

        before = session.error_output().size();
        session.type_line("66");
        ASSERT_TRUE(session.wait_until_reading());
        EXPECT_EQ(session.error_output().substr(before),
                  "\n\nYou entered decimal 66 which is character B.\nIs this correct [Y/N]?  ");

        session.send_signal(SIGINT);
        EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(2));
        EXPECT_TRUE(entries_of(directory.path()).empty());
        EXPECT_EQ(session.mode_after(), session.mode_before());
    }
}

} // namespace
