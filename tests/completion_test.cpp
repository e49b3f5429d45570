// The bash completion of the three programs, loaded by bash as it loads it:
// options, the fill names the program's own table gives, and units after
// a size's digits.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "generate/fills.h"
#include "tests/support/run_program.h"
#include "tests/support/writer_run.h"

namespace {

// What bash completes the words of `line` to, the last of them the one
// being completed ("" for a new word): one candidate a line.
ProgramOutcome completed(const std::vector<std::string>& line)
{
    // The directory of the built programs, found from writer_run's path, is passed to bash as $0
    // and put first on PATH, so the completion runs against these builds.
    const std::string programs = std::filesystem::path(writer_run({}).program).parent_path().string();
    std::string words;
    for (const std::string& word : line)
        words += " '" + word + "'";
    ProgramRun run;
    run.program = "/bin/bash";
    // Mimics bash's own call: it sources the script as $1 (exiting 3 if that fails) and sets
    // COMP_WORDS and COMP_CWORD to the last word. Then it finds the function registered with -F
    // for the command by reading complete -p through sed. It calls that function with the command,
    // the current word and the previous word, and prints COMPREPLY one candidate a line, or
    // nothing if it is empty.
    run.arguments = {"-c",
                     "PATH=\"$0:$PATH\"; source \"$1\" || exit 3\n"
                     "COMP_WORDS=(" + words + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                     "function=$(complete -p \"${COMP_WORDS[0]}\" | sed -n 's/.*-F \\([^ ]*\\) .*/\\1/p')\n"
                     "\"$function\" \"${COMP_WORDS[0]}\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                     "if ((${#COMPREPLY[@]})); then printf '%s\\n' \"${COMPREPLY[@]}\"; fi",
                     programs, FILEGEN_COMPLETION_SCRIPT};
    return run_program(run);
}

std::string lines_of(const std::vector<std::string>& candidates)
{
    std::string text;
    for (const std::string& candidate : candidates)
        text += candidate + "\n";
    return text;
}

// The names come from format::fills(), so a fill added to the table must also appear in the
// completion.
TEST(Completion, CompletesTheFillNamesOfTheTable)
{
    std::vector<std::string> names;
    for (const format::Fill& fill : format::fills())
        names.emplace_back(fill.name);
    for (const char* program : {"filegen-write", "filegen-check"}) {
        const ProgramOutcome after_space = completed({program, "--fill", ""});
        // Bash splits "--fill=" into "--fill" and a word "=", so this line is how it hands over a
        // value after an equals sign.
        const ProgramOutcome after_equals = completed({program, "--size", "1", "--fill", "=", ""});
        EXPECT_EQ(after_space.status, ExitStatus::exited(0)) << after_space.error;
        EXPECT_EQ(after_space.output, lines_of(names)) << program;
        EXPECT_EQ(after_equals.output, lines_of(names)) << program;
        // This relies on no other fill name starting with the same two letters as names[1].
        EXPECT_EQ(completed({program, "--fill", names[1].substr(0, 2)}).output, lines_of({names[1]})) << program;
    }
}

// After --size only the writer offers "free". Digits get the 1024-based and 1000-based units, and
// a unit already typed gets its longer forms, as 5G gives 5G, 5GiB and 5GB. The lower-case units
// and the KD forms are never offered.
TEST(Completion, CompletesOptionsAndUnits)
{
    const struct {
        std::vector<std::string> line;
        std::string candidates;
    } cases[] = {
        {{"filegen-write", "--fo"}, "--force\n"},
        {{"filegen-check", "--c"}, "--char\n--checkpoints\n--cached\n"},
        {{"filegen-write", "--checkpoints", "o"}, "on\noff\n"},
        {{"filegen-write", "--size", ""}, "free\n"},
        {{"filegen-check", "--size", ""}, ""},
        {{"filegen-check", "--size", "5G"}, "5G\n5GiB\n5GB\n"},
        {{"filegen-write", "--size", "5"},
         "5K\n5M\n5G\n5T\n5P\n5KiB\n5MiB\n5GiB\n5TiB\n5PiB\n5KB\n5MB\n5GB\n5TB\n5PB\n"},
        // A set's part size takes the units, and never free.
        {{"filegen-write", "--pa"}, "--part-size\n"},
        {{"filegen-write", "--part-size", ""}, ""},
        {{"filegen-write", "--part-size", "64M"}, "64M\n64MiB\n64MB\n"},
        {{"filegen-write", "--part-size", "=", "4G"}, "4G\n4GiB\n4GB\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(completed(c.line).output, c.candidates) << testing::PrintToString(c.line);
}

TEST(Completion, OffersEveryOptionOfTheUsageText)
{
    // A lone "-" should list every option, and each one below must be among them as a whole line.
    const std::string candidates = completed({"filegen-check", "-"}).output;
    for (const char* option : {"-h", "--help", "--version", "--quiet", "--progress", "--json", "--all"})
        EXPECT_NE(candidates.find(std::string(option) + "\n"), std::string::npos) << option << " in " << candidates;
}

} // namespace
