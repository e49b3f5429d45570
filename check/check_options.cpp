#include "check/check_options.h"

#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <string>

#include "generate/fills.h"
#include "text/usage_text.h"
#include "util/byte_size.h"

namespace check {

std::string check_usage()
{
    return "Usage: filegen-check [OPTION]... FILE\n"
           "Tells whether FILE, written by filegen, is intact, and where it is not.\n"
           "FILE - reads standard input (a pipe, say); then give --size.\n"
           "The fill, the letter period, the fill character and the checkpoints are\n"
           "read from the file itself unless stated:\n" +
           text::option_line("--fill " + format::fill_names("|", "|"), "the fill") +
           "  --period N                  the letter period of the alphabet fill\n"
           "  --char N                    the fill character, a value from 0 to 255\n"
           "  --checkpoints on|off        whether sections start with a checkpoint\n"
           "  --size N                    the size the file was made with; a file\n"
           "                              shorter or longer than that is damaged.\n"
           "                              K, M, G, T (powers of 1000) or KiB, MiB,\n"
           "                              GiB, TiB (powers of 1024) may follow N\n"
           "  --all                       list every damaged section\n"
           "  --cached                    read through the page cache and leave it as\n"
           "                              it is, for a file known to be on the medium;\n"
           "                              otherwise the file is read from the medium\n"
           "                              where the system allows, and the report\n"
           "                              says when it was not\n"
           "  --json                      one JSON object on standard output instead\n"
           "                              of the report\n"
           "  --plot FILE.svg             draw the read speed along the file and where\n"
           "                              the damage lies, as an SVG picture\n"
           "  --version                   show the version\n"
           "  --help                      show this text\n"
           "Exit status: 0 intact; 1 damaged, truncated, too long or with unreadable\n"
           "ranges; 2 unreadable, not written by filegen, a mistake on the command\n"
           "line, or the report could not be written.\n";
}

namespace {

char error_text[256];

bool fail(const char*& error, const char* message, const char* a, const char* b = "")
{
    std::snprintf(error_text, sizeof error_text, message, a, b);
    error = error_text;
    return false;
}


// Sets the fill mode, refusing a second one that differs.
bool state_fill_mode(StatedSettings& stated, format::FillMode mode, const char* option, const char*& error)
{
    if (stated.has_fill_mode && stated.fill_mode != mode)
        return fail(error, "%s does not go with the fill stated before it", option);
    stated.has_fill_mode = true;
    stated.fill_mode = mode;
    return true;
}

enum OptionCode : int {
    FILL = 256,
    PERIOD,
    CHAR,
    CHECKPOINTS,
    SIZE,
    ALL,
    CACHED,
    JSON,
    PLOT,
    VERSION,
    HELP = 'h',
};

constexpr option LONG_OPTIONS[] = {
    {"fill", required_argument, nullptr, FILL},
    {"period", required_argument, nullptr, PERIOD},
    {"char", required_argument, nullptr, CHAR},
    {"checkpoints", required_argument, nullptr, CHECKPOINTS},
    {"size", required_argument, nullptr, SIZE},
    {"all", no_argument, nullptr, ALL},
    {"cached", no_argument, nullptr, CACHED},
    {"json", no_argument, nullptr, JSON},
    {"plot", required_argument, nullptr, PLOT},
    {"version", no_argument, nullptr, VERSION},
    {"help", no_argument, nullptr, HELP},
    {nullptr, 0, nullptr, 0},
};

const char* option_name(int code)
{
    for (const option& known : LONG_OPTIONS)
        if (known.name != nullptr && known.val == code)
            return known.name;
    return "";
}

bool take_value(StatedSettings& stated, int code, const char* value, const char*& error)
{
    std::uint64_t number = 0;
    switch (code) {
    case FILL: {
        if (const format::Fill* fill = format::fill_named(value))
            return state_fill_mode(stated, fill->mode, "--fill", error);
        return fail(error, "--fill takes %s, not '%s'", format::fill_names(", ", " or ").c_str(), value);
    }
    case PERIOD:
        if (!util::parse_whole_number(value, UINT32_MAX, number) || number == 0)
            return fail(error, "--period takes a whole number from 1 to 4294967295, not '%s'", value);
        stated.has_letter_period = true;
        stated.letter_period = static_cast<std::uint32_t>(number);
        return state_fill_mode(stated, format::FILL_ALPHABET, "--period", error);
    case CHAR:
        if (!util::parse_whole_number(value, 255, number))
            return fail(error, "--char takes a whole number from 0 to 255, not '%s'", value);
        stated.has_fill_byte = true;
        stated.fill_byte = static_cast<unsigned char>(number);
        return state_fill_mode(stated, format::FILL_CHAR, "--char", error);
    case CHECKPOINTS:
        if (std::strcmp(value, "on") != 0 && std::strcmp(value, "off") != 0)
            return fail(error, "--checkpoints takes on or off, not '%s'", value);
        stated.has_checkpoints = true;
        stated.checkpoints = std::strcmp(value, "on") == 0;
        return true;
    default:
        if (!util::parse_byte_size(value, number))
            return fail(error,
                        "--size takes a whole number of bytes up to 18446744073709551615, optionally with K, M, G, "
                        "T, KiB, MiB, GiB or TiB after it, not '%s'",
                        value);
        stated.has_size = true;
        stated.size = number;
        return true;
    }
}

// The message for an option getopt_long refused; `argument` is the word
// it was reading.
bool refused(const char* argument, const char*& error)
{
    if (optopt >= FILL || (optopt == HELP && argument[1] == '-'))
        return fail(error, "--%s takes no value", option_name(optopt));
    if (optopt != 0 && argument[1] != '-') {
        const char letter[2] = {static_cast<char>(optopt), '\0'};
        return fail(error, "unknown option '-%s'", letter);
    }
    return fail(error, "unknown option '%s'", argument);
}

} // namespace

bool parse_check_options(int argc, char** argv, CheckRequest& request, const char*& error)
{
    // 0 starts the scanner afresh, for a second command line in the same
    // process; its own messages are replaced by ours.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int code = getopt_long(argc, argv, ":h", LONG_OPTIONS, nullptr);
        if (code == -1)
            break;
        switch (code) {
        case ALL:
            request.list_all = true;
            break;
        case CACHED:
            request.cached = true;
            break;
        case JSON:
            request.json = true;
            break;
        case PLOT:
            if (*optarg == '\0')
                return fail(error, "%s", "--plot needs the name of the picture to write");
            request.plot_path = optarg;
            break;
        case VERSION:
            request.version = true;
            break;
        case HELP:
            request.help = true;
            break;
        case ':':
            return fail(error, "--%s needs a value", option_name(optopt));
        case '?':
            return refused(argv[optind - 1], error);
        default:
            if (!take_value(request.stated, code, optarg, error))
                return false;
        }
    }
    for (int i = optind; i < argc; ++i) {
        if (request.path != nullptr)
            return fail(error, "one file at a time: '%s' and '%s'", request.path, argv[i]);
        request.path = argv[i];
    }
    if (request.path == nullptr && !request.help && !request.version)
        return fail(error, "%s", "no file named");
    return true;
}

bool reads_standard_input(const CheckRequest& request)
{
    return request.path != nullptr && std::strcmp(request.path, "-") == 0;
}

} // namespace check
