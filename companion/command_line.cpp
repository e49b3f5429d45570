/*
 * Reads a companion's command line with getopt_long, using a table built for each program. The
 * table holds the shared options, then the program's own flags and sizes, each with a code past
 * the shared ones. take_option handles each option as it is scanned: it fills the CommonRequest
 * directly or hands the fill options to a FillOptions. FillOptions::settle weighs those fill
 * options only after scanning ends, and the words left over are taken as the one file. getopt's
 * globals optind, opterr, optopt and optarg are process-wide state, so they are reset at the start
 * of each read.
 */
#include "companion/command_line.h"

#include <cstring>
#include <getopt.h>
#include <vector>

#include "util/byte_size.h"

namespace companion {

namespace {

// Codes from 256 up cannot clash with any single character, so only -h keeps a character code, and
// refusal tells long options apart by `optopt >= SIZE`.
enum OptionCode : int {
    HELP = 'h',
    SIZE = 256,
    FILL,
    PERIOD,
    CHAR,
    CHECKPOINTS,
    SEED,
    JSON,
    PLOT,
    QUIET,
    PROGRESS,
    VERSION,
    // A program's own flags and sizes, from here on in the order it gives
    // them.
    OWN_FLAG,
    // Own flags get OWN_FLAG plus their index, and own sizes get OWN_SIZE plus theirs. take_option
    // tells the two apart by `code >= OWN_SIZE`, so this needs at most 64 own flags.
    OWN_SIZE = OWN_FLAG + 64,
};

constexpr option SHARED_OPTIONS[] = {
    {"size", required_argument, nullptr, SIZE},
    {"fill", required_argument, nullptr, FILL},
    {"period", required_argument, nullptr, PERIOD},
    {"char", required_argument, nullptr, CHAR},
    {"checkpoints", required_argument, nullptr, CHECKPOINTS},
    {"seed", required_argument, nullptr, SEED},
    {"json", no_argument, nullptr, JSON},
    {"plot", required_argument, nullptr, PLOT},
    {"quiet", no_argument, nullptr, QUIET},
    {"progress", no_argument, nullptr, PROGRESS},
    {"help", no_argument, nullptr, HELP},
    {"version", no_argument, nullptr, VERSION},
};

// The shared options, the program's flags, and the end of the table.
std::vector<option> option_table(const Grammar& grammar)
{
    std::vector<option> table(std::begin(SHARED_OPTIONS), std::end(SHARED_OPTIONS));
    for (std::size_t i = 0; i < grammar.own_flags.size(); ++i)
        table.push_back({grammar.own_flags[i].name, no_argument, nullptr, OWN_FLAG + static_cast<int>(i)});
    for (std::size_t i = 0; i < grammar.own_sizes.size(); ++i)
        table.push_back({grammar.own_sizes[i].name, required_argument, nullptr, OWN_SIZE + static_cast<int>(i)});
    // getopt_long finds the table's end by this entry, whose name is null.
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
}

// Returns the long name registered for a code, skipping the end entry. It returns an empty name
// when no entry has the code.
const char* option_name(const std::vector<option>& table, int code)
{
    for (const option& known : table)
        if (known.name != nullptr && known.val == code)
            return known.name;
    return "";
}

// The message for an option getopt_long refused; `argument` is the word it
// was reading.
std::string refusal(const std::vector<option>& table, const char* argument)
{
    // A refused word whose optopt is SIZE or more, or 'h' written as --help, is a known long
    // option given a value it takes none of, as in "--json=1".
    if (optopt >= SIZE || (optopt == HELP && argument[1] == '-'))
        return "--" + std::string(option_name(table, optopt)) + " takes no value";
    // A nonzero optopt from a word not starting with "--" is an unknown short letter, as in "-x".
    // Anything else is reported as the whole word.
    if (optopt != 0 && argument[1] != '-')
        return "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
    return "unknown option '" + std::string(argument) + "'";
}

std::string size_refusal(const char* name, const char* value, bool may_be_free)
{
    // The bound quoted here is the largest value a std::uint64_t holds.
    return "--" + std::string(name) +
           " takes a whole number of bytes up to 18446744073709551615, a unit after it if wished" +
           (may_be_free ? ", or free" : "") + ", not '" + value + "'\nUnits: " + util::byte_size_units() + ".";
}

bool take_size(const char* value, const Grammar& grammar, CommonRequest& request, std::string& error)
{
    std::uint64_t bytes = 0;
    // "free" is recognised only where the grammar allows it. Elsewhere it goes to parse_byte_size
    // and fails like any other word. Each --size resets size_free, so a later number overrides an
    // earlier free.
    request.size_free = grammar.size_may_be_free && std::strcmp(value, "free") == 0;
    if (request.size_free || util::parse_byte_size(value, bytes)) {
        // With free, `size` is still set, to 0.
        request.size = bytes;
        return true;
    }
    error = size_refusal("size", value, grammar.size_may_be_free);
    return false;
}

bool take_own_size(const OwnSize& own, const char* value, std::string& error)
{
    std::uint64_t bytes = 0;
    if (!util::parse_byte_size(value, bytes)) {
        error = size_refusal(own.name, value, false);
        return false;
    }
    *own.value = bytes;
    return true;
}

// One option getopt_long handed back, with its value.
bool take_option(int code, const char* value, const Grammar& grammar, CommonRequest& request, FillOptions& fill,
                 std::string& error)
{
    switch (code) {
    case SIZE:
        return take_size(value, grammar, request, error);
    case FILL:
        return fill.take(FillOption::fill, value, error);
    case PERIOD:
        return fill.take(FillOption::period, value, error);
    case CHAR:
        return fill.take(FillOption::character, value, error);
    case CHECKPOINTS:
        return fill.take(FillOption::checkpoints, value, error);
    case SEED:
        return fill.take(FillOption::seed, value, error);
    case JSON:
        request.json = true;
        return true;
    case PLOT:
        request.plot_path = value;
        if (*value == '\0')
            error = "--plot needs the name of the picture to write";
        // "--plot=" hands back an empty value, which is refused here.
        return *value != '\0';
    // The later of the two counts, so a script may add one to a line that
    // holds the other.
    case QUIET:
        request.progress = ProgressWish::quiet;
        return true;
    case PROGRESS:
        request.progress = ProgressWish::always;
        return true;
    case HELP:
        request.help = true;
        return true;
    case VERSION:
        request.version = true;
        return true;
    default:
        // Shared codes have all been handled by the cases above, so the remaining codes are own
        // sizes from OWN_SIZE on and own flags below it. For example, code OWN_SIZE + 1 is
        // own_sizes[1].
        if (code >= OWN_SIZE)
            return take_own_size(grammar.own_sizes[static_cast<std::size_t>(code - OWN_SIZE)], value, error);
        *grammar.own_flags[static_cast<std::size_t>(code - OWN_FLAG)].given = true;
        return true;
    }
}

bool take_file(int argc, char** argv, CommonRequest& request, std::string& error)
{
    // Once scanning ends, getopt_long has moved the non-option words to the end of argv, from
    // optind on. Each of those words is a file name.
    for (int i = optind; i < argc; ++i) {
        if (request.path != nullptr) {
            error = "one file at a time: '" + std::string(request.path) + "' and '" + argv[i] + "'";
            return false;
        }
        request.path = argv[i];
    }
    if (request.path == nullptr)
        error = "no file named";
    return request.path != nullptr;
}

} // namespace

bool read_command_line(int argc, char** argv, const Grammar& grammar, CommonRequest& request, std::string& error)
{
    const std::vector<option> table = option_table(grammar);
    FillOptions fill;
    // 0 starts the scanner afresh, for a second command line in the same
    // process; its own messages are replaced by ours.
    optind = 0;
    opterr = 0;
    for (;;) {
        // The leading ':' makes a missing value come back as ':' rather than '?', so a missing
        // value and an unknown option get different messages. "h" is the only short option.
        const int code = getopt_long(argc, argv, ":h", table.data(), nullptr);
        if (code == -1)
            break;
        if (code == ':') {
            error = "--" + std::string(option_name(table, optopt)) + " needs a value";
            return false;
        }
        if (code == '?') {
            // optind has already moved past the refused word, so argv[optind - 1] is that word.
            error = refusal(table, argv[optind - 1]);
            return false;
        }
        if (!take_option(code, optarg, grammar, request, fill, error))
            return false;
    }
    // The file is weighed even with --help or --version, but that error is cleared below, so
    // "--help" alone succeeds.
    const bool file_taken = take_file(argc, argv, request, error);
    if (request.help || request.version) {
        error.clear();
        return true;
    }
    // settle runs only after every option is taken, so --fill and its settings may come in any
    // order.
    return file_taken && fill.settle(request.fill, error);
}

bool names_standard_stream(const char* path)
{
    // A null path gives false, so this may be asked before any file is taken.
    return path != nullptr && std::strcmp(path, "-") == 0;
}

} // namespace companion
