/*
 * Tests parse_check_options by turning each command line into one line of text. describe names
 * only what the parsed request states, so an outcome shows both what was set and what was left
 * unset, and a refused line becomes "error: " with the parser's message. Each table pairs
 * arguments with the exact expected text, so a change of wording or of which settings an option
 * implies shows up as a mismatch.
 */
#include "check/check_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace check;

namespace {

// Alphabet and char have their own names; any other mode value prints as zero.
std::string fill_name(std::int32_t mode)
{
    switch (mode) {
    case format::FILL_ALPHABET:
        return "alphabet";
    case format::FILL_CHAR:
        return "char";
    default:
        return "zero";
    }
}

// What a command line asked for, one word per thing stated.
std::string describe(const CheckRequest& request)
{
    const StatedSettings& stated = request.stated;
    // path stays null when no file is named, shown as (none).
    std::string text = "file=" + std::string(request.path ? request.path : "(none)");
    // A setting shows only when its has_ flag is set, so a stated default still appears: --size 0
    // prints size=0, while no --size prints nothing.
    if (stated.has_fill_mode)
        text += " fill=" + fill_name(stated.fill_mode);
    if (stated.has_letter_period)
        text += " period=" + std::to_string(stated.letter_period);
    if (stated.has_fill_byte)
        text += " char=" + std::to_string(stated.fill_byte);
    if (stated.has_checkpoints)
        text += stated.checkpoints ? " checkpoints=on" : " checkpoints=off";
    if (stated.has_size)
        text += " size=" + std::to_string(stated.size);
    if (request.list_all)
        text += " all";
    if (request.cached)
        text += " cached";
    if (request.json)
        text += " json";
    if (request.plot_path)
        text += " plot=" + std::string(request.plot_path);
    if (request.help)
        text += " help";
    if (request.version)
        text += " version";
    return text;
}

// The request described, or "error: " and the message.
std::string parse(std::vector<std::string> arguments)
{
    // The parser sees what main would: the program name, then the words, then a null end.
    arguments.insert(arguments.begin(), "filegen-check");
    std::vector<char*> argv;
    // argv points into the strings of arguments, which outlive the parse call; data() gives the
    // writable char* that argv needs.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    check::CheckRequest request;
    const char* error = nullptr;
    // The count includes the inserted program name but not the null end.
    if (!check::parse_check_options(static_cast<int>(arguments.size()), argv.data(), request, error))
        return "error: " + std::string(error ? error : "(no message)");
    return describe(request);
}

// arguments leaves out the program name, which parse inserts.
struct OptionsCase {
    std::vector<std::string> arguments;
    std::string outcome;
};

TEST(ParseCheckOptions, ReadsWhatACommandLineStates)
{
    // Settings come out in describe's order, whatever the command line's: --period alone implies
    // fill=alphabet, --char implies fill=char, K is 1000 and KiB 1024, and 16777215TiB is 16777215
    // × 2^40 = 18446742974197923840, the most TiB that fit 64 bits.
    const OptionsCase cases[] = {
        {{"f"}, "file=f"},
        {{"--fill", "zero", "f"}, "file=f fill=zero"},
        {{"--fill=alphabet", "f"}, "file=f fill=alphabet"},
        {{"f", "--fill", "char"}, "file=f fill=char"},
        {{"--fill", "zero", "--fill=zero", "f"}, "file=f fill=zero"},
        // A period or a character says which fill too.
        {{"--period", "7", "f"}, "file=f fill=alphabet period=7"},
        {{"--period=1", "f"}, "file=f fill=alphabet period=1"},
        {{"--period", "4294967295", "f"}, "file=f fill=alphabet period=4294967295"},
        {{"--fill", "alphabet", "--period", "7", "f"}, "file=f fill=alphabet period=7"},
        {{"--period", "7", "--fill", "alphabet", "f"}, "file=f fill=alphabet period=7"},
        {{"--char", "0", "f"}, "file=f fill=char char=0"},
        {{"--char=255", "--fill=char", "f"}, "file=f fill=char char=255"},
        {{"--checkpoints", "off", "f"}, "file=f checkpoints=off"},
        {{"--checkpoints=on", "f"}, "file=f checkpoints=on"},
        {{"--size", "0", "f"}, "file=f size=0"},
        {{"--size=18446744073709551615", "f"}, "file=f size=18446744073709551615"},
        {{"--size", "4K", "f"}, "file=f size=4000"},
        {{"--size", "4KiB", "f"}, "file=f size=4096"},
        {{"--size=2T", "f"}, "file=f size=2000000000000"},
        {{"--size=16777215TiB", "f"}, "file=f size=18446742974197923840"},
        {{"f", "--all"}, "file=f all"},
        {{"--cached", "--json", "f"}, "file=f cached json"},
        {{"--json", "--plot", "speed.svg", "f"}, "file=f json plot=speed.svg"},
        // The picture's name is a file name: one that reads like an option too.
        {{"f", "--plot=--all"}, "file=f plot=--all"},
        {{"--version"}, "file=(none) version"},
        // Any unambiguous start of an option's name.
        {{"--js", "f"}, "file=f json"},
        {{"--help"}, "file=(none) help"},
        {{"-h", "f"}, "file=f help"},
        {{"-"}, "file=-"},
        {{"--", "--all"}, "file=--all"},
        {{"--fill", "char", "--char", "42", "--checkpoints", "off", "--size", "65536", "--all", "f"},
         "file=f fill=char char=42 checkpoints=off size=65536 all"},
    };
    // Each mismatch is reported with its arguments and the loop goes on, so one run shows every
    // failing case.
    for (const OptionsCase& c : cases)
        EXPECT_EQ(parse(c.arguments), c.outcome) << testing::PrintToString(c.arguments);
}

TEST(ParseCheckOptions, SaysWhatIsWrongWithACommandLine)
{
    // The message names uppercase units only; below, 4k, 1e6, 1.5G and an empty text are refused,
    // as is 16777216TiB, which is exactly 2^64.
    const std::string SIZE_ERROR = "error: --size takes a whole number of bytes up to 18446744073709551615, "
                                   "optionally with K, M, G, T, KiB, MiB, GiB or TiB after it, not ";
    // Even with no words parse adds the program name, so the first case is a lone argv[0]; --help
    // does not excuse an unknown option after it, and an option implying a different fill from one
    // before it is refused, the error naming the later one.
    const OptionsCase cases[] = {
        {{}, "error: no file named"},
        {{"--all"}, "error: no file named"},
        {{"a", "b"}, "error: one file at a time: 'a' and 'b'"},
        {{"--bogus", "f"}, "error: unknown option '--bogus'"},
        {{"-x", "f"}, "error: unknown option '-x'"},
        {{"--all=yes", "f"}, "error: --all takes no value"},
        {{"--help=yes", "f"}, "error: --help takes no value"},
        // --c starts --char, --checkpoints and --cached.
        {{"--c", "f"}, "error: unknown option '--c'"},
        {{"--an-option-longer-than-any-there-is=1", "f"},
         "error: unknown option '--an-option-longer-than-any-there-is=1'"},
        {{"--help", "--bogus"}, "error: unknown option '--bogus'"},
        {{"f", "--size"}, "error: --size needs a value"},
        {{"f", "--plot"}, "error: --plot needs a value"},
        {{"--plot=", "f"}, "error: --plot needs the name of the picture to write"},
        {{"--fill", "ones", "f"}, "error: --fill takes zero, alphabet, char or random, not 'ones'"},
        {{"--fill=", "f"}, "error: --fill takes zero, alphabet, char or random, not ''"},
        {{"--period", "0", "f"}, "error: --period takes a whole number from 1 to 4294967295, not '0'"},
        {{"--period", "4294967296", "f"},
         "error: --period takes a whole number from 1 to 4294967295, not '4294967296'"},
        {{"--period", "7x", "f"}, "error: --period takes a whole number from 1 to 4294967295, not '7x'"},
        {{"--period", "-7", "f"}, "error: --period takes a whole number from 1 to 4294967295, not '-7'"},
        {{"--char", "256", "f"}, "error: --char takes a whole number from 0 to 255, not '256'"},
        {{"--char", "-1", "f"}, "error: --char takes a whole number from 0 to 255, not '-1'"},
        {{"--char", "A", "f"}, "error: --char takes a whole number from 0 to 255, not 'A'"},
        {{"--checkpoints", "yes", "f"}, "error: --checkpoints takes on or off, not 'yes'"},
        {{"--size", "18446744073709551616", "f"}, SIZE_ERROR + "'18446744073709551616'"},
        {{"--size", "16777216TiB", "f"}, SIZE_ERROR + "'16777216TiB'"},
        {{"--size", "1e6", "f"}, SIZE_ERROR + "'1e6'"},
        {{"--size", "4k", "f"}, SIZE_ERROR + "'4k'"},
        {{"--size", "1.5G", "f"}, SIZE_ERROR + "'1.5G'"},
        {{"--size", "", "f"}, SIZE_ERROR + "''"},
        // A fill stated twice over, two different ways.
        {{"--fill", "zero", "--char", "5", "f"}, "error: --char does not go with the fill stated before it"},
        {{"--period", "7", "--fill", "char", "f"}, "error: --fill does not go with the fill stated before it"},
        {{"--char", "5", "--period", "7", "f"}, "error: --period does not go with the fill stated before it"},
    };
    // Outcomes must match word for word, so a reworded message fails here.
    for (const OptionsCase& c : cases)
        EXPECT_EQ(parse(c.arguments), c.outcome) << testing::PrintToString(c.arguments);
}

} // namespace
