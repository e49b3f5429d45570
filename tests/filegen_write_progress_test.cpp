// filegen-write's progress line: in place on a console for a large file or
// when asked for, wiped before the summary on standard output; plain lines
// off a console when asked for; nothing where no one asked or watches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/progress_lines.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

// The least size that shows the line unasked.
const std::string LARGE_FILE = "100MB";
// Below LARGE_FILE, so that the line appears only when --progress asks for it.
const std::string SMALL_FILE = "2500000";

// `options` is taken by value so that out.dat can be appended without touching the caller's list.
// `console` makes standard error a terminal, while standard output, which carries the summary,
// stays captured.
ProgramOutcome write(const TemporaryDirectory& directory, std::vector<std::string> options, bool console)
{
    options.insert(options.end(), {"out.dat"});
    ProgramRun run = writer_run(options, directory.path().string());
    run.error_on_terminal = console;
    return run_program(run);
}

TEST(FilegenWriteProgress, ShowsInPlaceOnAConsoleForALargeFileAndWipesIt)
{
    TemporaryDirectory directory;
    const ProgramOutcome outcome = write(directory, {"--size", LARGE_FILE}, true);

    EXPECT_EQ(outcome.status, ExitStatus::exited(0));
    EXPECT_TRUE(drawn_and_wiped(outcome.error, "wrote"));
    // rfind from position 0 returning 0 means the output begins with this summary text.
    EXPECT_EQ(outcome.output.rfind("wrote 100,000,000 bytes to out.dat in ", 0), 0u) << outcome.output;
}

TEST(FilegenWriteProgress, ShowsInPlaceOnAConsoleForASmallFileWhenAsked)
{
    TemporaryDirectory directory;
    const ProgramOutcome outcome = write(directory, {"--progress", "--size", SMALL_FILE}, true);

    EXPECT_EQ(outcome.status, ExitStatus::exited(0));
    EXPECT_TRUE(drawn_and_wiped(outcome.error, "wrote"));
}

TEST(FilegenWriteProgress, ShowsNothingWhenQuietOrUnaskedWhereNoOneWatches)
{
    const struct {
        std::vector<std::string> options;
        // The rows cover each way of showing nothing: --quiet wins over both a large file and
        // --progress, and a small file shows nothing unasked, whether on a console or not.
        bool console;
    } cases[] = {
        {{"--quiet", "--size", LARGE_FILE}, true},
        {{"--progress", "--quiet", "--size", SMALL_FILE}, true},
        {{"--quiet", "--size", SMALL_FILE}, false},
        {{"--size", SMALL_FILE}, true},
        {{"--size", SMALL_FILE}, false},
    };
    for (const auto& c : cases) {
        TemporaryDirectory directory;
        const ProgramOutcome outcome = write(directory, c.options, c.console);

        EXPECT_EQ(outcome.status, ExitStatus::exited(0)) << testing::PrintToString(c.options);
        EXPECT_EQ(outcome.error, "") << testing::PrintToString(c.options) << (c.console ? " on a console" : "");
        // Even with --quiet, the summary still goes to standard output; only the progress line is
        // silenced.
        EXPECT_EQ(outcome.output.rfind("wrote ", 0), 0u) << outcome.output;
    }
}

TEST(FilegenWriteProgress, GivesPlainLinesOffAConsoleWhenAsked)
{
    TemporaryDirectory directory;
    const ProgramOutcome outcome = write(directory, {"--progress", "--size", SMALL_FILE}, false);

    EXPECT_EQ(outcome.status, ExitStatus::exited(0));
    // Off a console the progress comes as separate lines on standard error, and the last one must
    // read exactly 100 % of the 2,500,000 bytes.
    EXPECT_TRUE(plain_lines(outcome.error, "wrote", "wrote 2,500,000 bytes  100%"));
    EXPECT_EQ(outcome.output.rfind("wrote 2,500,000 bytes to out.dat in ", 0), 0u) << outcome.output;
}

} // namespace
