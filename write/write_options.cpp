#include "write/write_options.h"

#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <string>

#include "generate/fills.h"
#include "text/usage_text.h"
#include "util/byte_size.h"

namespace writer {

std::string write_usage()
{
    return "Usage: filegen-write --size N|free [OPTION]... FILE\n"
           "Writes FILE as filegen writes it, without asking: sections of 1,000,000\n"
           "bytes, each headed by a checkpoint that gives its number and size.\n"
           "  --size N|free               the size in bytes, with a unit if wished (K, M,\n"
           "                              G, T are powers of 1000; KiB, MiB, GiB, TiB of\n"
           "                              1024), or free: all this user may write there\n" +
           text::option_line("--fill " + format::fill_names("|", "|"), "the fill (zero unless stated)") +
           "  --period N                  alphabet: the letter advances every N bytes\n"
           "                              (filegen's choice for the size unless stated)\n"
           "  --char N                    char: the fill byte, a value from 0 to 255\n"
           "  --checkpoints on|off        whether sections start with a checkpoint (on\n"
           "                              unless stated; the alphabet always has them)\n"
           "  --force                     replace FILE if it exists\n"
           "  --plot FILE.svg             draw the write speed along the file as an SVG\n"
           "                              picture\n"
           "  --help                      show this text\n"
           "  --version                   show the version\n"
           "Exit status: 0 written, 1 a write error (the message tells how much of the\n"
           "file is on the disk) or a picture that could not be written, 2 a mistake\n"
           "on the command line or a refusal, before anything was written.\n";
}

namespace {

char error_text[256];

bool fail(const char*& error, const char* message, const char* a = "", const char* b = "")
{
    std::snprintf(error_text, sizeof error_text, message, a, b);
    error = error_text;
    return false;
}


enum OptionCode { SIZE = 1000, FILL, PERIOD, CHAR, CHECKPOINTS, FORCE, PLOT, HELP, VERSION };

const option OPTIONS[] = {
    {"size", required_argument, nullptr, SIZE},
    {"fill", required_argument, nullptr, FILL},
    {"period", required_argument, nullptr, PERIOD},
    {"char", required_argument, nullptr, CHAR},
    {"checkpoints", required_argument, nullptr, CHECKPOINTS},
    {"force", no_argument, nullptr, FORCE},
    {"plot", required_argument, nullptr, PLOT},
    {"help", no_argument, nullptr, HELP},
    {"version", no_argument, nullptr, VERSION},
    {nullptr, 0, nullptr, 0},
};

// What was stated, before it is weighed against the fill.
struct Stated {
    bool size = false;
    bool period = false;
    bool fill_byte = false;
    bool checkpoints = false;
};

bool take_option(int code, const char* value, WriteRequest& request, Stated& stated, const char*& error)
{
    std::uint64_t number = 0;
    switch (code) {
    case SIZE:
        stated.size = true;
        request.size_free = std::strcmp(value, "free") == 0;
        if (!request.size_free && !util::parse_byte_size(value, request.size))
            return fail(error, "--size takes a number of bytes, with a unit if wished, or free, not '%s'", value);
        return true;
    case FILL:
        if (const format::Fill* fill = format::fill_named(value)) {
            request.fill_mode = fill->mode;
            return true;
        }
        return fail(error, "--fill takes %s, not '%s'", format::fill_names(", ", " or ").c_str(), value);
    case PERIOD:
        if (!util::parse_whole_number(value, UINT32_MAX, number) || number == 0)
            return fail(error, "--period takes a whole number from 1 to 4294967295, not '%s'", value);
        stated.period = true;
        request.letter_period = static_cast<std::uint32_t>(number);
        return true;
    case CHAR:
        if (!util::parse_whole_number(value, 255, number))
            return fail(error, "--char takes a whole number from 0 to 255, not '%s'", value);
        stated.fill_byte = true;
        request.fill_byte = static_cast<unsigned char>(number);
        return true;
    case CHECKPOINTS:
        if (std::strcmp(value, "on") != 0 && std::strcmp(value, "off") != 0)
            return fail(error, "--checkpoints takes on or off, not '%s'", value);
        stated.checkpoints = true;
        request.checkpoints = std::strcmp(value, "on") == 0;
        return true;
    case FORCE:
        request.force = true;
        return true;
    case PLOT:
        if (*value == '\0')
            return fail(error, "--plot needs the name of the picture to write");
        request.plot_path = value;
        return true;
    case HELP:
        request.help = true;
        return true;
    default:
        request.version = true;
        return true;
    }
}

// The names of the fills that take a setting, for the message that refuses
// it with another.
std::string fills_taking(bool (*takes)(const format::Fill&))
{
    std::string names;
    for (const format::Fill& fill : format::fills())
        if (takes(fill))
            names += (names.empty() ? "" : " or ") + std::string(fill.name);
    return names;
}

// The options that go with one fill only, as filegen asks for them.
bool fits_the_fill(const WriteRequest& request, const Stated& stated, const char*& error)
{
    const format::Fill& fill = format::fill_of(request.fill_mode);
    if (stated.period && !fill.takes_letter_period)
        return fail(error, "--period goes with --fill %s only",
                    fills_taking([](const format::Fill& f) { return f.takes_letter_period; }).c_str());
    if (stated.fill_byte && !fill.takes_fill_byte)
        return fail(error, "--char goes with --fill %s only",
                    fills_taking([](const format::Fill& f) { return f.takes_fill_byte; }).c_str());
    if (!stated.fill_byte && fill.takes_fill_byte)
        return fail(error, "--fill %s needs --char N, the fill byte", fill.name);
    if (!request.checkpoints && fill.always_has_checkpoints)
        return fail(error, "--checkpoints off does not go with --fill %s: its sections always start with one",
                    fill.name);
    return true;
}

// The argument getopt stopped at: the option as it was written.
const char* offending_argument(int argc, char** argv)
{
    return optind - 1 < argc ? argv[optind - 1] : "";
}

} // namespace

bool parse_write_options(int argc, char** argv, WriteRequest& request, const char*& error)
{
    Stated stated;
    // getopt keeps its place between calls; 0 starts it afresh.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int code = getopt_long(argc, argv, ":", OPTIONS, nullptr);
        if (code == -1)
            break;
        if (code == ':')
            return fail(error, "%s needs a value", offending_argument(argc, argv));
        if (code == '?')
            return fail(error, "unknown option '%s'", offending_argument(argc, argv));
        if (!take_option(code, optarg, request, stated, error))
            return false;
    }
    if (request.help || request.version)
        return true;
    if (optind >= argc)
        return fail(error, "no file named");
    if (optind + 1 < argc)
        return fail(error, "one file at a time: '%s' and '%s'", argv[optind], argv[optind + 1]);
    request.path = argv[optind];
    if (!stated.size)
        return fail(error, "--size is needed: a number of bytes, or free");
    return fits_the_fill(request, stated, error);
}

} // namespace writer
