// The same command lines given to filegen-write and to filegen-check: one
// grammar, so a line means the same to both, and differs only where the
// programs do (a writer needs a size and writes a fill; a checker infers
// what is not stated).
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "check/check_options.h"
#include "generate/fills.h"
#include "write/write_options.h"

namespace {

// The words of a command line, kept for as long as the requests that point
// into them, after the program's name.
std::vector<char*> argv_of(const char* program, const std::vector<std::string>& words)
{
    static std::list<std::vector<std::string>> kept;
    std::vector<std::string>& line = kept.emplace_back(words);
    line.insert(line.begin(), program);
    std::vector<char*> argv;
    for (std::string& word : line)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

std::string progress_word(companion::ProgressWish wish)
{
    switch (wish) {
    case companion::ProgressWish::quiet:
        return " quiet";
    case companion::ProgressWish::always:
        return " progress";
    case companion::ProgressWish::automatic:
        break;
    }
    return "";
}

std::string what_the_writer_makes(const std::vector<std::string>& words)
{
    std::vector<char*> argv = argv_of("filegen-write", words);
    writer::WriteRequest request;
    std::string error;
    if (!writer::parse_write_options(static_cast<int>(argv.size() - 1), argv.data(), request, error))
        return "error: " + error;
    if (request.help || request.version)
        return request.help ? "help" : "version";
    const format::Fill& fill = format::fill_of(request.fill_mode);
    std::string text = "file=" + std::string(request.path) + (request.to_standard_output ? " (standard output)" : "");
    text += request.size_free ? " size=free" : " size=" + std::to_string(request.size);
    text += " fill=" + std::string(fill.name);
    if (request.letter_period != 0)
        text += " period=" + std::to_string(request.letter_period);
    if (fill.takes_fill_byte)
        text += " char=" + std::to_string(request.fill_byte);
    text += request.checkpoints ? " checkpoints=on" : " checkpoints=off";
    text += (request.json ? " json" : "") + progress_word(request.progress);
    if (request.plot_path != nullptr)
        text += " plot=" + std::string(request.plot_path);
    return text + (request.force ? " force" : "");
}

std::string what_the_checker_makes(const std::vector<std::string>& words)
{
    std::vector<char*> argv = argv_of("filegen-check", words);
    check::CheckRequest request;
    std::string error;
    if (!check::parse_check_options(static_cast<int>(argv.size() - 1), argv.data(), request, error))
        return "error: " + error;
    if (request.help || request.version)
        return request.help ? "help" : "version";
    const check::StatedSettings& stated = request.stated;
    std::string text = "file=" + std::string(request.path) + (check::reads_standard_input(request) ? " (standard input)" : "");
    if (stated.has_size)
        text += " size=" + std::to_string(stated.size);
    if (stated.has_fill_mode)
        text += " fill=" + std::string(format::fill_of(stated.fill_mode).name);
    if (stated.has_letter_period)
        text += " period=" + std::to_string(stated.letter_period);
    if (stated.has_fill_byte)
        text += " char=" + std::to_string(stated.fill_byte);
    if (stated.has_checkpoints)
        text += stated.checkpoints ? " checkpoints=on" : " checkpoints=off";
    text += (request.json ? " json" : "") + progress_word(request.progress);
    if (request.plot_path != nullptr)
        text += " plot=" + std::string(request.plot_path);
    return text + (request.list_all ? " all" : "");
}

struct LineCase {
    std::vector<std::string> words;
    std::string writer;
    std::string checker;
};

const std::string SIZE_TAKES = "error: --size takes a whole number of bytes up to 18446744073709551615, a unit after "
                               "it if wished";
const std::string UNITS = "\nUnits: K, M, G, T, P and KiB, MiB, GiB, TiB, PiB are powers of 1024; KB, MB, GB, TB, "
                          "PB and KD, MD, GD, TD, PD powers of 1000; k, m, g, t are K, M, G, T.";

TEST(CompanionOptions, MeanTheSameToBothPrograms)
{
    const LineCase cases[] = {
        {{"--size", "5GB", "f"}, "file=f size=5000000000 fill=zero checkpoints=on", "file=f size=5000000000"},
        {{"f", "--size=5G"}, "file=f size=5368709120 fill=zero checkpoints=on", "file=f size=5368709120"},
        // A setting alone states its fill.
        {{"--char", "65", "--size", "1M", "f"}, "file=f size=1048576 fill=char char=65 checkpoints=on",
         "file=f size=1048576 fill=char char=65"},
        {{"--period=7", "--size", "1", "f"}, "file=f size=1 fill=alphabet period=7 checkpoints=on",
         "file=f size=1 fill=alphabet period=7"},
        {{"--char", "0", "--fill", "char", "--checkpoints", "off", "--size", "1", "f"},
         "file=f size=1 fill=char char=0 checkpoints=off", "file=f size=1 fill=char char=0 checkpoints=off"},
        {{"--fill", "zero", "--fill=zero", "--size", "1", "f"}, "file=f size=1 fill=zero checkpoints=on",
         "file=f size=1 fill=zero"},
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
        {{"--fill", "ones", "--size", "1", "f"}, "error: --fill takes zero, alphabet or char, not 'ones'",
         "error: --fill takes zero, alphabet or char, not 'ones'"},
        {{"--char=256", "--size", "1", "f"}, "error: --char takes a whole number from 0 to 255, not '256'",
         "error: --char takes a whole number from 0 to 255, not '256'"},
        {{"--period", "0", "--size", "1", "f"}, "error: --period takes a whole number from 1 to 4294967295, not '0'",
         "error: --period takes a whole number from 1 to 4294967295, not '0'"},
        {{"--checkpoints", "maybe", "--size", "1", "f"}, "error: --checkpoints takes on or off, not 'maybe'",
         "error: --checkpoints takes on or off, not 'maybe'"},
        // What each program needs, or takes alone.
        {{"--fill", "char", "--size", "1", "f"}, "error: --fill char needs --char N, the fill byte",
         "file=f size=1 fill=char"},
        {{"f"}, "error: --size is needed: a number of bytes, or free", "file=f"},
        {{"--size", "free", "f"}, "file=f size=free fill=zero checkpoints=on",
         SIZE_TAKES + ", not 'free'" + UNITS},
        {{"--size", "1X", "f"}, SIZE_TAKES + ", or free, not '1X'" + UNITS, SIZE_TAKES + ", not '1X'" + UNITS},
        {{"--force", "--size", "1", "f"}, "file=f size=1 fill=zero checkpoints=on force",
         "error: unknown option '--force'"},
        {{"--all", "--size", "1", "f"}, "error: unknown option '--all'", "file=f size=1 all"},
        // The standard stream.
        {{"--size", "1", "-"}, "file=- (standard output) size=1 fill=zero checkpoints=on",
         "file=- (standard input) size=1"},
        {{"--size", "free", "-"}, "error: --size free needs a file on a volume, not standard output",
         SIZE_TAKES + ", not 'free'" + UNITS},
        {{"--size", "1", "--", "-f"}, "file=-f size=1 fill=zero checkpoints=on", "file=-f size=1"},
        // What to show, and the latter of --quiet and --progress.
        {{"--json", "--plot=p.svg", "--quiet", "--size", "1", "f"},
         "file=f size=1 fill=zero checkpoints=on json quiet plot=p.svg", "file=f size=1 json quiet plot=p.svg"},
        {{"--quiet", "--progress", "--size", "1", "f"}, "file=f size=1 fill=zero checkpoints=on progress",
         "file=f size=1 progress"},
        {{"--progress", "--quiet", "--size", "1", "f"}, "file=f size=1 fill=zero checkpoints=on quiet",
         "file=f size=1 quiet"},
        {{"-h"}, "help", "help"},
        {{"--help", "a", "b", "--period", "7", "--fill", "zero"}, "help", "help"},
        {{"--version"}, "version", "version"},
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
    for (const LineCase& c : cases) {
        EXPECT_EQ(what_the_writer_makes(c.words), c.writer) << testing::PrintToString(c.words);
        EXPECT_EQ(what_the_checker_makes(c.words), c.checker) << testing::PrintToString(c.words);
    }
}

} // namespace
