/*
 * Holds the checker's usage text and turns the command line into a CheckRequest.
 * parse_check_options lets companion::read_command_line do the reading, handing it the checker's
 * own two flags. It then copies the common fields across and converts the stated fill, size and
 * seed into StatedSettings, where each value goes with a has_ flag saying whether the user gave
 * it.
 */
#include "check/check_options.h"

#include "companion/command_line.h"
#include "generate/random_fill.h"
#include "companion/usage.h"

namespace check {

// Built from literal parts and the companion's shared texts for the fill, the size units and the
// common options; each join has a std::string on one side, so all the parts chain into one string.
std::string check_usage()
{
    return "Usage: filegen-check [OPTION]... FILE\n"
           "Tells whether FILE, written by filegen, is intact, and where it is not.\n"
           "FILE - reads standard input (a pipe, say); then give --size.\n"
           "A directory is checked as the set of files filegen-write writes there\n"
           "(000001.fgd, 000002.fgd, ...), as one medium; their marks give the\n"
           "settings, and --size, --plot and the fill's settings are refused.\n"
           "The fill, the letter period, the fill character and the checkpoints are\n"
           "read from the file itself unless stated:\n" +
           companion::fill_usage() +
           "  --size N                    the size the file was made with; a file\n"
           "                              shorter or longer than that is damaged.\n"
           "                              A unit may follow N:\n" +
           companion::size_units_usage() +
           "  --all                       list every damaged section\n"
           "  --cached                    read through the page cache and leave it as\n"
           "                              it is, for a file known to be on the medium;\n"
           "                              otherwise the file is read from the medium\n"
           "                              where the system allows, and the report\n"
           "                              says when it was not\n"
           "  --json                      one JSON object on standard output instead\n"
           "                              of the report\n"
           "  --plot FILE.svg             draw the read speed along the file and where\n"
           "                              the damage lies, as an SVG picture\n" +
           companion::common_usage() +
           "Exit status: 0 intact; 1 damaged, truncated, too long or with unreadable\n"
           "ranges; 2 unreadable, not written by filegen, a mistake on the command\n"
           "line, or the report could not be written.\n";
}

namespace {

// A value the user left out gets a placeholder (FILL_ZERO, 0, or checkpoints on) that means
// nothing without its has_ flag, so readers must test the flag first. The tag is made with
// format::tag_for_seed even when no seed was given, and has_tag then marks it as not stated.
StatedSettings stated_settings(const companion::CommonRequest& common)
{
    const companion::StatedFill& fill = common.fill;
    StatedSettings stated;
    stated.has_fill_mode = fill.fill != nullptr;
    stated.fill_mode = fill.fill != nullptr ? fill.fill->mode : format::FILL_ZERO;
    stated.has_letter_period = fill.letter_period.has_value();
    stated.letter_period = fill.letter_period.value_or(0);
    stated.has_fill_byte = fill.fill_byte.has_value();
    stated.fill_byte = fill.fill_byte.value_or(0);
    stated.has_checkpoints = fill.checkpoints.has_value();
    stated.checkpoints = fill.checkpoints.value_or(true);
    stated.has_size = common.size.has_value();
    stated.size = common.size.value_or(0);
    stated.has_tag = fill.seed.has_value();
    stated.tag = format::tag_for_seed(fill.seed.value_or(0));
    return stated;
}

} // namespace

bool parse_check_options(int argc, char** argv, CheckRequest& request, std::string& error)
{
    // The checker's own flags point straight into request, so the reader sets list_all and cached
    // itself; everything else arrives in common and is copied below.
    const companion::OwnFlag flags[] = {{"all", &request.list_all}, {"cached", &request.cached}};
    companion::CommonRequest common;
    if (!companion::read_command_line(argc, argv, {false, flags}, common, error))
        return false;
    request.path = common.path;
    request.stated = stated_settings(common);
    request.json = common.json;
    request.plot_path = common.plot_path;
    request.progress = common.progress;
    request.help = common.help;
    request.version = common.version;
    return true;
}

bool reads_standard_input(const CheckRequest& request)
{
    return companion::names_standard_stream(request.path);
}

} // namespace check
