// filegen-check's progress line: drawn on a console for a large file and
// wiped before the report, never drawn where no one watches it unless
// asked for, and never when told to be quiet.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/progress_lines.h"
#include "tests/support/writer_run.h"
#include "tests/support/written_files.h"

namespace {

// The least size that shows the line.
constexpr std::uint64_t LARGE_FILE = 100000000;
constexpr std::uint64_t SMALL_FILE = 65536;

const FillChoice ZEROS{FillKind::zero, 0, 0, true};

class CheckProgress : public WithWrittenFiles<testing::Test> {};

TEST_F(CheckProgress, DrawsTheLineOnAConsoleAndWipesItBeforeTheReport)
{
    const std::string path = files->path_of(LARGE_FILE, ZEROS);
    ASSERT_FALSE(path.empty());

    const ProgramOutcome checked = run_checker({path}, true);

    EXPECT_EQ(checked.status, ExitStatus::exited(0)) << checked.output;
    EXPECT_TRUE(drawn_and_wiped(checked.error, "checked"));
    EXPECT_NE(checked.output.find("\nintact:    100,000,000 bytes in 100 sections\n"), std::string::npos)
        << checked.output;
}

TEST_F(CheckProgress, DrawsNoLineWhenStderrIsNoConsole)
{
    const std::string path = files->path_of(LARGE_FILE, ZEROS);
    ASSERT_FALSE(path.empty());

    const ProgramOutcome checked = run_checker({path});

    EXPECT_EQ(checked.status, ExitStatus::exited(0)) << checked.output;
    EXPECT_EQ(checked.error, "");
}

TEST_F(CheckProgress, DrawsNoLineForASmallFile)
{
    const std::string path = files->path_of(SMALL_FILE, ZEROS);
    ASSERT_FALSE(path.empty());

    const ProgramOutcome checked = run_checker({path}, true);

    EXPECT_EQ(checked.status, ExitStatus::exited(0)) << checked.output;
    EXPECT_EQ(checked.error, "");
}

TEST_F(CheckProgress, DrawsNoLineWhenQuiet)
{
    const std::string path = files->path_of(LARGE_FILE, ZEROS);
    ASSERT_FALSE(path.empty());

    const ProgramOutcome checked = run_checker({"--quiet", path}, true);

    EXPECT_EQ(checked.status, ExitStatus::exited(0)) << checked.output;
    EXPECT_EQ(checked.error, "");
}

TEST_F(CheckProgress, GivesPlainLinesOffAConsoleWhenAsked)
{
    const std::string path = files->path_of(SMALL_FILE, ZEROS);
    ASSERT_FALSE(path.empty());

    const ProgramOutcome checked = run_checker({"--progress", path});
    // Longer than the head the settings come from: a stream read to its end.
    const ProgramOutcome streamed =
        run_checker_in_shell("\"$1\" --size 9MB - 2>/dev/null | \"$0\" --progress -", {writer_run({}).program});

    EXPECT_EQ(checked.status, ExitStatus::exited(0)) << checked.output;
    EXPECT_TRUE(plain_lines(checked.error, "checked", "checked 65,536 bytes  100%"));
    // A stream's size is unknown: no percent, no time left.
    EXPECT_EQ(streamed.status, ExitStatus::exited(0)) << streamed.output;
    EXPECT_TRUE(plain_lines(streamed.error, "checked", "checked 9,000,000 bytes"));
}

} // namespace
