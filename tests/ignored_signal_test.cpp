// Signals the programs find ignored when they start stay ignored: nohup
// leaves SIGHUP so, and a shell without job control leaves SIGINT and
// SIGQUIT so to a job it starts in the background. Such a signal neither
// ends nor interrupts a run. With SIGHUP ignored, a closed terminal is the
// end of filegen's input: each question meets it as it meets the end of any
// input.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <sys/syscall.h>
#include <tuple>

#include "tests/support/checker_run.h"
#include "tests/support/expected_file.h"
#include "tests/support/fill_dialogue.h"
#include "tests/support/process_probe.h"
#include "tests/support/questions.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_session.h"
#include "tests/support/thread_tracer.h"
#include "tests/support/writer_run.h"
#include "tests/support/zero_fill_run.h"

namespace {

const std::string NO_MORE_INPUT = "\nNo more input: run abandoned.\n";
const std::string MENU_PROMPT = "[1,2 or 3]?   ";

struct IgnoredSignal {
    const char* name;
    int number;
    friend void PrintTo(const IgnoredSignal& s, std::ostream* stream) { *stream << s.name; }
};

const IgnoredSignal INT{"Int", SIGINT};
const IgnoredSignal HUP{"Hup", SIGHUP};
const IgnoredSignal TERM{"Term", SIGTERM};
const IgnoredSignal QUIT{"Quit", SIGQUIT};

// The terminal closed at a question while SIGHUP is ignored.
struct ClosedTerminalCase {
    Question question;
    std::string last_words;           // what the dialogue ends with
    std::optional<std::string> shown; // what the pages show on the way there
    friend void PrintTo(const ClosedTerminalCase& c, std::ostream* stream) { *stream << c.question.name; }
};

class ClosedTerminalWithHangUpIgnored : public testing::TestWithParam<ClosedTerminalCase> {};

TEST_P(ClosedTerminalWithHangUpIgnored, IsTheEndOfTheInput)
{
    const ClosedTerminalCase& c = GetParam();
    TemporaryDirectory directory;
    Launch launch = launch_for(directory, c.question);
    launch.ignored_signals = {SIGHUP};
    TerminalSession session(launch);
    ASSERT_TRUE(reach(session, c.question));
    EXPECT_TRUE(ignores_signal(session.pid(), SIGHUP));

    session.hang_up();

    EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(2)) << session.error_output();
    EXPECT_TRUE(session.error_output().ends_with(c.last_words)) << session.error_output();
    if (c.shown) {
        EXPECT_NE(session.error_output().find(*c.shown), std::string::npos) << session.error_output();
    }
    // The empty file goes, as at any end of the input.
    EXPECT_TRUE(entries_of(directory.path()).empty());
}

// A question that repeats until it gets its answer gives up; one that takes
// one answer goes on with the one the end of the input gives (the size 0,
// the size kept, the period kept) up to the next question, and the summary
// declines.
INSTANTIATE_TEST_SUITE_P(
    IgnoredHangUp, ClosedTerminalWithHangUpIgnored,
    testing::Values(ClosedTerminalCase{NAME, NAME.prompt + NO_MORE_INPUT, {}},
                    ClosedTerminalCase{SIZE, MENU_PROMPT + NO_MORE_INPUT, " of 0 bytes, \n\n"},
                    ClosedTerminalCase{ALIGNMENT_OFFER, MENU_PROMPT + NO_MORE_INPUT, " of 5000 bytes, \n\n"},
                    ClosedTerminalCase{FOUR_GIB_LIMIT, FOUR_GIB_LIMIT.prompt, {}},
                    ClosedTerminalCase{FREE_SPACE_CLAMP, MENU_PROMPT + NO_MORE_INPUT, {}},
                    ClosedTerminalCase{FILL_MENU, MENU_PROMPT + NO_MORE_INPUT, {}},
                    ClosedTerminalCase{PERIOD_CHANGE, SUMMARY.prompt, "Alphabet\n"},
                    ClosedTerminalCase{NEW_PERIOD, NEW_PERIOD.prompt + NO_MORE_INPUT, {}},
                    ClosedTerminalCase{CHARACTER_VALUE, CHARACTER_VALUE.prompt + NO_MORE_INPUT, {}},
                    ClosedTerminalCase{CHARACTER_CHECK, CHARACTER_CHECK.prompt + NO_MORE_INPUT, {}},
                    ClosedTerminalCase{CHECKPOINTS, CHECKPOINTS.prompt + NO_MORE_INPUT, {}},
                    ClosedTerminalCase{SUMMARY, SUMMARY.prompt, {}}),
    [](const testing::TestParamInfo<ClosedTerminalCase>& info) { return std::string(info.param.question.name); });

// Sent at a question, an ignored signal changes nothing: the question still
// waits, and the run goes on to the file its answers ask for.
class IgnoredAtAQuestion : public testing::TestWithParam<std::tuple<Question, IgnoredSignal>> {};

TEST_P(IgnoredAtAQuestion, LeavesTheRunToItsAnswers)
{
    const auto& [question, ignored] = GetParam();
    TemporaryDirectory directory;
    Launch launch = launch_for(directory, question);
    launch.ignored_signals = {ignored.number};
    TerminalSession session(launch);
    ASSERT_TRUE(reach(session, question));
    EXPECT_TRUE(ignores_signal(session.pid(), ignored.number));

    session.send_signal(ignored.number);

    ASSERT_TRUE(answer(session, question.finish));
    if (question.written) {
        EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(0)) << session.error_output();
        EXPECT_TRUE(same_bytes(contents_of(directory.file("out.dat")),
                               expected_file(QUESTION_FILE_SIZE, *question.written)));
    } else {
        EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(2)) << session.error_output();
        EXPECT_TRUE(entries_of(directory.path()).empty());
    }
    ASSERT_TRUE(session.mode_before());
    EXPECT_EQ(session.mode_after(), session.mode_before());
}

INSTANTIATE_TEST_SUITE_P(
    IgnoredSignal, IgnoredAtAQuestion,
    testing::Combine(testing::Values(NAME, SIZE, ALIGNMENT_OFFER, FOUR_GIB_LIMIT, FILL_MENU, PERIOD_CHANGE, NEW_PERIOD,
                                     CHARACTER_VALUE, CHARACTER_CHECK, CHECKPOINTS, SUMMARY),
                     testing::Values(INT, TERM, QUIT)),
    [](const testing::TestParamInfo<IgnoredAtAQuestion::ParamType>& info) {
        return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
    });

// Each program held in the middle of its work (ptrace), where the signal
// arrives; SIGHUP comes from the terminal closing, as it does for nohup.
constexpr std::uint64_t FILE_SIZE = 2500000;
constexpr std::uint64_t SECTION_SIZE = 1000000;

enum class Program { filegen, writer, checker };

struct Work {
    const char* name;
    Program program;
    friend void PrintTo(const Work& w, std::ostream* stream) { *stream << w.name; }
};

// On its way into a section's write, or a sample's read.
bool in_a_section(const SystemCallStop& call)
{
    return call.entering && (call.number == SYS_write || call.number == SYS_pread64) &&
           call.arguments[2] == SECTION_SIZE;
}

Launch launch_to_work(Program program, const TemporaryDirectory& directory)
{
    switch (program) {
    case Program::filegen:
        return launch_in(directory, {"out.dat"});
    case Program::writer:
        return writer_launch({"--fill", "zero", "--size", std::to_string(FILE_SIZE), "out.dat"}, directory.path().string());
    case Program::checker:
        break;
    }
    return checker_launch({"out.dat"}, directory.path().string());
}

class IgnoredWhileWorking : public testing::TestWithParam<std::tuple<Work, IgnoredSignal>> {};

TEST_P(IgnoredWhileWorking, FinishesTheWork)
{
    const auto& [work, ignored] = GetParam();
    TemporaryDirectory directory;
    const std::string written = zero_filled_file(FILE_SIZE, true);
    if (work.program == Program::checker)
        std::ofstream(directory.file("out.dat"), std::ios::binary) << written;
    Launch launch = traceable(launch_to_work(work.program, directory));
    launch.ignored_signals = {ignored.number};
    // A program without a dialogue is held from its start, so that its
    // work is still ahead when the tracer takes hold of it.
    launch.stopped_at_start = work.program != Program::filegen;
    TerminalSession session(launch);
    if (work.program == Program::filegen) {
        ASSERT_TRUE(answer_up_to_summary(session, FILE_SIZE, true));
    }

    ThreadTracer main_flow(session.pid());
    if (!main_flow.attached())
        GTEST_SKIP() << "tracing the program is not permitted here";
    if (launch.stopped_at_start) {
        session.send_signal(SIGCONT);
    } else {
        session.press('Y');
    }
    ASSERT_TRUE(main_flow.run_until(in_a_section));
    EXPECT_TRUE(ignores_signal(session.pid(), ignored.number));
    if (ignored.number == SIGHUP) {
        session.hang_up();
    } else {
        session.send_signal(ignored.number);
    }
    main_flow.release();

    EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(0)) << session.error_output();
    if (work.program == Program::checker) {
        EXPECT_NE(session.output().find("intact:    2,500,000 bytes in 3 sections\n"), std::string::npos)
            << session.output();
    } else {
        EXPECT_TRUE(same_bytes(contents_of(directory.file("out.dat")), written));
    }
}

INSTANTIATE_TEST_SUITE_P(
    IgnoredSignal, IgnoredWhileWorking,
    testing::Combine(testing::Values(Work{"FilegenWriting", Program::filegen},
                                     Work{"FilegenWriteWriting", Program::writer},
                                     Work{"FilegenCheckReading", Program::checker}),
                     testing::Values(INT, HUP, TERM, QUIT)),
    [](const testing::TestParamInfo<IgnoredWhileWorking::ParamType>& info) {
        return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
    });

} // namespace
