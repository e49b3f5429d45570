// filegen-write's progress line: on a console only, ended with its line
// before the summary on standard output.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

TEST(FilegenWriteProgress, ShowsOnAConsoleAndEndsItsLine)
{
    TemporaryDirectory directory;
    ProgramRun run = writer_run({"--size", "2500000", "out.dat"}, directory.path().string());
    run.error_on_terminal = true;

    const ProgramOutcome outcome = run_program(run);

    EXPECT_EQ(outcome.status, ExitStatus::exited(0));
    EXPECT_NE(outcome.error.find("\rwrote 2,500,000 bytes  100%"), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.error.back(), '\n');
    EXPECT_EQ(outcome.output.rfind("wrote 2,500,000 bytes to out.dat in ", 0), 0u) << outcome.output;
}

TEST(FilegenWriteProgress, ShowsNothingOnAPipe)
{
    TemporaryDirectory directory;
    const ProgramOutcome outcome = run_program(writer_run({"--size", "2500000", "out.dat"}, directory.path().string()));

    EXPECT_EQ(outcome.status, ExitStatus::exited(0));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.output.rfind("wrote 2,500,000 bytes to out.dat in ", 0), 0u) << outcome.output;
}

} // namespace
