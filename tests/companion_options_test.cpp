// The same command lines given to filegen-write and to filegen-check: one
// grammar, so a line means the same to both, and differs only where the
// programs do (a writer needs a size and writes a fill; a checker infers
// what is not stated).
#include <gtest/gtest.h>

#include "generate/random_fill.h"

#include <list>
#include <string>
#include <vector>

#include "check/check_options.h"
#include "tests/support/request_text.h"
#include "write/write_options.h"

namespace {

// The words of a command line, kept for as long as the requests that point
// into them, after the program's name.
std::vector<char*> argv_of(const char* program, const std::vector<std::string>& words)
{
    // Every line is kept until the program ends, because argv and the parsed request point into
    // these strings; a list never moves its earlier elements as new ones are added, so pointers
    // into older lines stay good.
    static std::list<std::vector<std::string>> kept;
    std::vector<std::string>& line = kept.emplace_back(words);
    // The program's name goes in first, as argv[0] of a real command line, so the parsers see the
    // words from index 1 on.
    line.insert(line.begin(), program);
    std::vector<char*> argv;
    for (std::string& word : line)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// What `program` made of the line, or "error: " and its message.
template <typename Request>
std::string made_of(const char* program, bool (*parse)(int, char**, Request&, std::string&),
                    const std::vector<std::string>& words)
{
    std::vector<char*> argv = argv_of(program, words);
    Request request;
    std::string error;
    if (!parse(static_cast<int>(argv.size() - 1), argv.data(), request, error))
        return "error: " + error;
    // describe turns the request into the key=value text the rows compare against, so a row checks
    // everything the parser kept.
    return describe(request);
}

// The words after the program's name, and the text each program should make of them: a
// description, or "error: " and the message.
struct LineCase {
    std::vector<std::string> words;
    std::string writer;
    std::string checker;
};

// The size message is split in two so that rows can put the writer's ", or free" and then the
// offending word between the parts. For "1X", the writer's text is SIZE_TAKES + ", or free, not
// '1X'" + UNITS, and the checker's leaves out ", or free".
const std::string SIZE_TAKES = "error: --size takes a whole number of bytes up to 18446744073709551615, a unit after "
                               "it if wished";
// The units list ends every size error from both programs, after the word that was refused.
const std::string UNITS = "\nUnits: K, M, G, T, P and KiB, MiB, GiB, TiB, PiB are powers of 1024; KB, MB, GB, TB, "
                          "PB and KD, MD, GD, TD, PD powers of 1000; k, m, g, t are K, M, G, T.";

TEST(CompanionOptions, MeanTheSameToBothPrograms)
{
    // The rows pin both the shared grammar and the planned differences. "5GB" is 5000000000 bytes
    // and "5G" is 5368709120. The writer always shows the fill=random and checkpoints=on it
    // assumes, while the checker shows only what was stated. With --seed 7 the checker keeps
    // tag_for_seed(7) rather than the seed. --size free and --force belong to the writer only, and
    // --all to the checker. A missing --size, or --fill char without --char, is an error only for
    // the writer. Of --quiet and --progress the later one wins, "--" lets "-f" be a file, and
    // --help makes the rest of the line no error.
    const LineCase cases[] = {
        {{"--size", "5GB", "f"}, "file=f fill=random checkpoints=on size=5000000000", "file=f size=5000000000"},
        {{"f", "--size=5G"}, "file=f fill=random checkpoints=on size=5368709120", "file=f size=5368709120"},
        // A setting alone states its fill.
        {{"--char", "65", "--size", "1M", "f"}, "file=f fill=char char=65 checkpoints=on size=1048576",
         "file=f fill=char char=65 size=1048576"},
        {{"--period=7", "--size", "1", "f"}, "file=f fill=alphabet period=7 checkpoints=on size=1",
         "file=f fill=alphabet period=7 size=1"},
        // The checker holds the tag the seed makes: tag_for_seed(7).
        {{"--seed", "7", "--size", "1", "f"}, "file=f fill=random seed=7 checkpoints=on size=1",
         "file=f fill=random size=1 tag=" + std::to_string(format::tag_for_seed(7))},
        {{"--seed", "7", "--fill", "zero", "--size", "1", "f"}, "error: --seed goes with --fill random only",
         "error: --seed goes with --fill random only"},
        {{"--char", "0", "--fill", "char", "--checkpoints", "off", "--size", "1", "f"},
         "file=f fill=char char=0 checkpoints=off size=1", "file=f fill=char char=0 checkpoints=off size=1"},
        {{"--fill", "zero", "--fill=zero", "--size", "1", "f"}, "file=f fill=zero checkpoints=on size=1",
         "file=f fill=zero size=1"},
        // A --fill that contradicts a setting, or another --fill.
        {{"--fill", "zero", "--char", "65", "--size", "1", "f"}, "error: --char goes with --fill char only",
         "error: --char goes with --fill char only"},
        {{"--period", "7", "--fill", "char", "--char", "1", "--size", "1", "f"},
         "error: --period goes with --fill alphabet only", "error: --period goes with --fill alphabet only"},
        {{"--char", "1", "--period", "7", "--size", "1", "f"}, "error: --period goes with --fill alphabet only",
         "error: --period goes with --fill alphabet only"},
        {{"--fill", "alphabet", "--fill", "zero", "--size", "1", "f"},
         "error: --fill is stated twice, as alphabet and as zero", "error: --fill is stated twice, as alphabet and as zero"},
        {{"--period", "7", "--checkpoints", "off", "--size", "1", "f"},
         "error: --checkpoints off does not go with --fill alphabet: its sections always start with one",
         "error: --checkpoints off does not go with --fill alphabet: its sections always start with one"},
        {{"--fill", "ones", "--size", "1", "f"}, "error: --fill takes zero, alphabet, char or random, not 'ones'",
         "error: --fill takes zero, alphabet, char or random, not 'ones'"},
        {{"--char=256", "--size", "1", "f"}, "error: --char takes a whole number from 0 to 255, not '256'",
         "error: --char takes a whole number from 0 to 255, not '256'"},
        {{"--period", "0", "--size", "1", "f"}, "error: --period takes a whole number from 1 to 4294967295, not '0'",
         "error: --period takes a whole number from 1 to 4294967295, not '0'"},
        {{"--checkpoints", "maybe", "--size", "1", "f"}, "error: --checkpoints takes on or off, not 'maybe'",
         "error: --checkpoints takes on or off, not 'maybe'"},
        // What each program needs, or takes alone.
        {{"--fill", "char", "--size", "1", "f"}, "error: --fill char needs --char N, the fill byte",
         "file=f fill=char size=1"},
        {{"f"}, "error: --size is needed: a number of bytes, or free", "file=f"},
        {{"--size", "free", "f"}, "file=f fill=random checkpoints=on size=free",
         SIZE_TAKES + ", not 'free'" + UNITS},
        {{"--size", "1X", "f"}, SIZE_TAKES + ", or free, not '1X'" + UNITS, SIZE_TAKES + ", not '1X'" + UNITS},
        {{"--force", "--size", "1", "f"}, "file=f fill=random checkpoints=on size=1 force",
         "error: unknown option '--force'"},
        {{"--all", "--size", "1", "f"}, "error: unknown option '--all'", "file=f size=1 all"},
        // The standard stream.
        {{"--size", "1", "-"}, "file=- fill=random checkpoints=on size=1", "file=- size=1"},
        {{"--size", "free", "-"}, "error: --size free needs a file on a volume, not standard output",
         SIZE_TAKES + ", not 'free'" + UNITS},
        {{"--size", "1", "--", "-f"}, "file=-f fill=random checkpoints=on size=1", "file=-f size=1"},
        // What to show, and the latter of --quiet and --progress.
        {{"--json", "--plot=p.svg", "--quiet", "--size", "1", "f"},
         "file=f fill=random checkpoints=on size=1 json plot=p.svg quiet", "file=f size=1 json plot=p.svg quiet"},
        {{"--quiet", "--progress", "--size", "1", "f"}, "file=f fill=random checkpoints=on size=1 progress",
         "file=f size=1 progress"},
        {{"--progress", "--quiet", "--size", "1", "f"}, "file=f fill=random checkpoints=on size=1 quiet",
         "file=f size=1 quiet"},
        {{"-h"}, "file=(none) help", "file=(none) help"},
        {{"--help", "a", "b", "--period", "7", "--fill", "zero"}, "file=a help", "file=a help"},
        {{"--version"}, "file=(none) version", "file=(none) version"},
        // Mistakes on the line itself.
        {{"--bogus", "--size", "1", "f"}, "error: unknown option '--bogus'", "error: unknown option '--bogus'"},
        {{"-x", "--size", "1", "f"}, "error: unknown option '-x'", "error: unknown option '-x'"},
        {{"--json=yes", "--size", "1", "f"}, "error: --json takes no value", "error: --json takes no value"},
        {{"f", "--size"}, "error: --size needs a value", "error: --size needs a value"},
        {{"--size", "1", "a", "b"}, "error: one file at a time: 'a' and 'b'", "error: one file at a time: 'a' and 'b'"},
        {{"--size", "1"}, "error: no file named", "error: no file named"},
        {{"--plot=", "--size", "1", "f"}, "error: --plot needs the name of the picture to write",
         "error: --plot needs the name of the picture to write"},
    };
    // Each row goes through both parsers on its own, so one program's error never hides the
    // other's result.
    for (const LineCase& c : cases) {
        // The message prints the row's words, since the table's rows have no names.
        EXPECT_EQ(made_of("filegen-write", writer::parse_write_options, c.words), c.writer)
            << testing::PrintToString(c.words);
        EXPECT_EQ(made_of("filegen-check", check::parse_check_options, c.words), c.checker)
            << testing::PrintToString(c.words);
    }
}

} // namespace
