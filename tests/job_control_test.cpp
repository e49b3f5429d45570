// Stopped and continued at a question, as a shell's job: the terminal is the
// user's again while the program is stopped, and after the continue the
// question takes its key (raw, at once) or its line, and the run writes the
// file those answers ask for. A read the stop cut short must go on, never
// pass for the end of the input.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <tuple>

#include "tests/support/fill_dialogue.h"
#include "tests/support/process_probe.h"
#include "tests/support/questions.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_session.h"

namespace {

struct StopSignal {
    const char* name;
    int number;
    // SIGSTOP cannot be caught: the terminal stays raw while stopped, and
    // the test sets the mode back as a shell would.
    bool caught;
    friend void PrintTo(const StopSignal& s, std::ostream* stream) { *stream << s.name; }
};

const StopSignal TSTP{"Tstp", SIGTSTP, true};
const StopSignal TTIN{"Ttin", SIGTTIN, true};
const StopSignal TTOU{"Ttou", SIGTTOU, true};
const StopSignal STOP{"Stop", SIGSTOP, false};

void expect_the_finished_run(TerminalSession& session, const TemporaryDirectory& directory, const Question& question)
{
    ASSERT_TRUE(answer(session, question.finish));
    if (question.written) {
        EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(0)) << session.error_output();
        EXPECT_TRUE(same_bytes(contents_of(directory.file("out.dat")),
                               expected_file(QUESTION_FILE_SIZE, *question.written)));
    } else {
        EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(2));
        EXPECT_TRUE(entries_of(directory.path()).empty());
    }
    ASSERT_TRUE(session.mode_before());
    EXPECT_EQ(session.mode_after(), session.mode_before());
}

class StoppedQuestion : public testing::TestWithParam<std::tuple<Question, StopSignal>> {};

TEST_P(StoppedQuestion, GivesTheTerminalBackAndTakesTheAnswerAfterTheContinue)
{
    const auto& [question, stop] = GetParam();
    TemporaryDirectory directory;
    Launch launch = launch_for(directory, question);
    launch.job_control = true;
    TerminalSession session(launch);
    ASSERT_TRUE(reach(session, question));
    const auto mode_at_question = session.mode_now();
    ASSERT_TRUE(mode_at_question && session.mode_before());
    EXPECT_EQ(question.single_key, *mode_at_question != *session.mode_before());

    session.send_signal(stop.number);
    ASSERT_TRUE(session.wait_until([&] { return is_stopped(session.pid()); }, "filegen to stop"));
    if (stop.caught)
        EXPECT_EQ(session.mode_now(), session.mode_before());
    else
        ASSERT_TRUE(session.set_mode(*session.mode_before()));

    session.send_signal(SIGCONT);
    ASSERT_TRUE(session.wait_until(
        [&] { return !is_stopped(session.pid()) && session.mode_now() == mode_at_question; },
        "the question's own mode after the continue"));
    expect_the_finished_run(session, directory, question);
}

std::string stop_name(const testing::TestParamInfo<StoppedQuestion::ParamType>& info)
{
    return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
}

const auto SINGLE_KEY_QUESTIONS = testing::Values(ALIGNMENT_OFFER, FOUR_GIB_LIMIT, FILL_MENU, PERIOD_CHANGE,
                                                  CHARACTER_CHECK, CHECKPOINTS, SUMMARY);

INSTANTIATE_TEST_SUITE_P(AtEveryKeyQuestion, StoppedQuestion,
                         testing::Combine(SINGLE_KEY_QUESTIONS, testing::Values(TSTP, STOP)), stop_name);
INSTANTIATE_TEST_SUITE_P(AtEveryLineQuestion, StoppedQuestion,
                         testing::Combine(testing::Values(NAME, SIZE, NEW_PERIOD, CHARACTER_VALUE),
                                          testing::Values(TSTP)),
                         stop_name);
INSTANTIATE_TEST_SUITE_P(EveryStopSignal, StoppedQuestion,
                         testing::Combine(testing::Values(SUMMARY), testing::Values(TTIN, TTOU)), stop_name);

// Where no shell can continue it (the program leads a session of its own,
// so its group is orphaned), the system drops the stop: the program carries
// on, its key read raw again.
TEST(OrphanedStop, IsDroppedAndTheKeyReadGoesOn)
{
    TemporaryDirectory directory;
    TerminalSession session(launch_for(directory, SUMMARY));
    ASSERT_TRUE(reach(session, SUMMARY));
    const auto mode_at_question = session.mode_now();

    session.send_signal(SIGTSTP);
    // Time for the stop to be tried; a row that types before it passes
    // without proving much, but never fails for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(is_stopped(session.pid()));
    EXPECT_EQ(session.mode_now(), mode_at_question);
    expect_the_finished_run(session, directory, SUMMARY);
}

} // namespace
