// Signals that reach the program while it writes, through the real binary.
// SIGINT runs the abort: the file keeps what reached it, an empty one goes.
// A closed terminal (SIGHUP) and SIGTERM keep their default action: the
// process ends at once and the file stays as far as it got. A second SIGINT
// while the abort is under way ends the process by default handling, and
// must not cost a file that holds data.
//
// The main thread is held at an exact system call of its writing (ptrace),
// so that each case sees the same state whatever the machine's load. A write
// held in progress holds the abort too, for its five seconds of grace: the
// SIGINT rows below meet that bound.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/syscall.h>
#include <thread>

#include "tests/support/expected_file.h"
#include "tests/support/process_probe.h"
#include "tests/support/run_helpers.h"
#include "tests/support/scratch_volume.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_session.h"
#include "tests/support/thread_tracer.h"
#include "tests/support/zero_fill_run.h"

namespace {

constexpr std::uint64_t FILE_SIZE = 2500000;
constexpr std::uint64_t SECTION_SIZE = 1000000;

bool is_section_write(const SystemCallStop& call)
{
    return call.number == SYS_write && call.arguments[2] == SECTION_SIZE;
}

// On its way into the first section's write: no data has reached the file.
bool before_any_data(const SystemCallStop& call)
{
    return call.entering && is_section_write(call);
}

// Back from the first section's write: one section is in the file.
bool after_first_section(const SystemCallStop& call)
{
    return !call.entering && is_section_write(call);
}

struct WritingFault {
    const char* name;
    bool (*hold_at)(const SystemCallStop&);
    void (*fault)(TerminalSession&);
    ExitStatus status;
    std::optional<std::uint64_t> kept; // what the file keeps; none when it is deleted
    bool hangs_up;
    friend void PrintTo(const WritingFault& c, std::ostream* stream) { *stream << c.name; }
};

void kill_with_sigint(TerminalSession& session)
{
    session.send_signal(SIGINT);
}

void hang_up(TerminalSession& session)
{
    session.hang_up();
}

void terminate(TerminalSession& session)
{
    session.send_signal(SIGTERM);
}

class FaultDuringWriting : public testing::TestWithParam<WritingFault> {};

TEST_P(FaultDuringWriting, EndsWithTheStatusOfTheFaultKeepingWholeSectionsOrNoFile)
{
    const WritingFault& c = GetParam();
    TemporaryDirectory directory;
    const std::string path = directory.file("out.dat");
    TerminalSession session(traceable(launch_in(directory, {"out.dat"})));
    ASSERT_TRUE(answer_up_to_summary(session, FILE_SIZE, true));

    ThreadTracer main_flow(session.pid());
    if (!main_flow.attached())
        GTEST_SKIP() << "tracing the program is not permitted here";
    session.press('Y');
    ASSERT_TRUE(main_flow.run_until(c.hold_at));

    c.fault(session);

    EXPECT_EQ(session.wait_for_exit(), c.status);
    if (c.kept)
        EXPECT_TRUE(same_bytes(contents_of(path), zero_filled_file(FILE_SIZE, true).substr(0, *c.kept)));
    else
        EXPECT_FALSE(std::filesystem::exists(path));
    if (c.hangs_up) {
        EXPECT_FALSE(session.mode_after());
    } else {
        ASSERT_TRUE(session.mode_before());
        EXPECT_EQ(session.mode_after(), session.mode_before());
    }
}

INSTANTIATE_TEST_SUITE_P(
    WritingInterrupt, FaultDuringWriting,
    testing::Values(
        WritingFault{"KillBeforeAnyData", before_any_data, kill_with_sigint, ExitStatus::exited(2), std::nullopt,
                     false},
        WritingFault{"KillAfterTheFirstSection", after_first_section, kill_with_sigint, ExitStatus::exited(2),
                     SECTION_SIZE, false},
        WritingFault{"HangUpBeforeAnyData", before_any_data, hang_up, ExitStatus::killed_by(SIGHUP), 0, true},
        WritingFault{"HangUpAfterTheFirstSection", after_first_section, hang_up, ExitStatus::killed_by(SIGHUP),
                     SECTION_SIZE, true},
        WritingFault{"TerminatedAfterTheFirstSection", after_first_section, terminate,
                     ExitStatus::killed_by(SIGTERM), SECTION_SIZE, false}),
    [](const testing::TestParamInfo<WritingFault>& info) { return std::string(info.param.name); });

// A run whose main thread is held at a point of its writing, and whose abort,
// started by SIGINT, waits for that write to return before it closes the
// file.
class HeldAbort : public testing::Test {
protected:
    // Holds the main thread; skips the test where it cannot be traced.
    void hold(bool (*main_at)(const SystemCallStop&))
    {
        ASSERT_TRUE(answer_up_to_summary(session, FILE_SIZE, true));
        main_flow.emplace(session.pid());
        if (!main_flow->attached())
            GTEST_SKIP() << "tracing the program is not permitted here";
        session.press('Y');
        ASSERT_TRUE(main_flow->run_until(main_at));
        const pid_t interrupt = other_thread_of(session.pid());
        if (interrupt < 0)
            GTEST_SKIP() << "the interrupt's thread cannot be told apart here";

        session.send_signal(SIGINT);
        ASSERT_TRUE(session.wait_until(
            [&] { return system_call_of(session.pid(), interrupt) == SYS_futex; },
            "the abort to wait for the write in progress"));
    }

    TemporaryDirectory directory;
    const std::string path = directory.file("out.dat");
    TerminalSession session{traceable(launch_in(directory, {"out.dat"}))};
    std::optional<ThreadTracer> main_flow;
};

// The second SIGINT ends the process while the first one's abort waits; the
// section written stays.
TEST_F(HeldAbort, ASecondInterruptEndsTheProcessAndKeepsTheData)
{
    hold(after_first_section);
    if (IsSkipped() || HasFatalFailure())
        return;

    session.send_signal(SIGINT);

    EXPECT_EQ(session.wait_for_exit(), ExitStatus::killed_by(SIGINT));
    EXPECT_TRUE(same_bytes(contents_of(path), zero_filled_file(FILE_SIZE, true).substr(0, SECTION_SIZE)));
}

// The interrupt arrives while the first section is on its way to the file.
// The abort must neither find the file empty and delete it while the section
// lands, nor end the process in the middle of the write: the file keeps the
// whole section.
TEST_F(HeldAbort, DuringTheFirstWriteKeepsTheWholeSectionItBrings)
{
    hold(before_any_data);
    if (IsSkipped() || HasFatalFailure())
        return;

    main_flow->release();

    EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(2));
    EXPECT_TRUE(same_bytes(contents_of(path), zero_filled_file(FILE_SIZE, true).substr(0, SECTION_SIZE)));
}

// Two interrupts sent back to back, with nothing held: either the first one's
// abort ends the run (status 2, the empty file gone, the terminal put back)
// or the second one ends it by default handling first.
TEST(DoubleInterrupt, TwoInQuickSuccessionAtTheSummaryEndTheRunEitherWay)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(testing::Message() << "attempt " << attempt);
        TemporaryDirectory directory;
        TerminalSession session(launch_in(directory, {"out.dat"}));
        ASSERT_TRUE(answer_up_to_summary(session, FILE_SIZE, true));

        session.send_signal(SIGINT);
        session.send_signal(SIGINT);

        const ExitStatus status = session.wait_for_exit();
        if (status == ExitStatus::exited(2)) {
            EXPECT_TRUE(entries_of(directory.path()).empty());
            EXPECT_EQ(session.mode_after(), session.mode_before());
        } else {
            EXPECT_EQ(status, ExitStatus::killed_by(SIGINT));
        }
    }
}

} // namespace

namespace {

// Ctrl+C typed at a range of moments while a file of a hundred sections is
// written, nothing held: wherever it lands, the file ends at a section
// boundary and holds what it should, or is gone when nothing had reached it.
// The volume is a tmpfs of the test's own, fast enough that the writing
// takes some tens of milliseconds.
class CtrlCWhileWriting : public testing::TestWithParam<int> {};

TEST_P(CtrlCWhileWriting, LeavesWholeSections)
{
    constexpr std::uint64_t SIZE = 100 * SECTION_SIZE;
    TemporaryDirectory directory;
    ScratchVolume volume(directory.path(), SIZE + (16 << 20));
    if (!volume.mounted())
        GTEST_SKIP() << "no volume of the test's own here (needs root)";
    const std::string path = volume.file("out.dat");
    Launch launch;
    launch.directory = volume.path().string();
    launch.arguments = {"out.dat"};
    TerminalSession session(launch);
    ASSERT_TRUE(answer_up_to_summary(session, SIZE, true));

    session.press('Y');
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
    session.press(key::ctrl_c);

    const ExitStatus status = session.wait_for_exit();
    if (!std::filesystem::exists(path)) {
        EXPECT_EQ(status, ExitStatus::exited(2));
        return;
    }
    const std::string contents = contents_of(path);
    if (contents.size() < SIZE) {
        EXPECT_EQ(status, ExitStatus::exited(2));
        EXPECT_GT(contents.size(), 0u);
    }
    EXPECT_EQ(contents.size() % SECTION_SIZE, 0u) << contents.size() << " bytes";
    EXPECT_TRUE(same_bytes(contents, zero_filled_file(SIZE, true).substr(0, contents.size())));
    EXPECT_EQ(session.mode_after(), session.mode_before());
}

INSTANTIATE_TEST_SUITE_P(AtManyMoments, CtrlCWhileWriting, testing::Values(0, 2, 5, 10, 20, 40, 80),
                         [](const testing::TestParamInfo<int>& info) {
                             return "After" + std::to_string(info.param) + "ms";
                         });

} // namespace
