/*
 * Reads filegen-write's command line into a WriteRequest and supplies its --help text. The shared
 * reader parses it, with --force and --part-size added as this program's own options. The
 * combinations are then checked in order: a size is needed, --size free is refused for standard
 * output, --part-size is for a directory only, the rules of a set apply, and the fill comes last.
 * A directory path makes the request a set. Help and version return before any check.
 */
#include "write/write_options.h"

#include "companion/command_line.h"
#include "companion/usage.h"
#include "generate/file_layout.h"
#include "platform/platform.h"
#include "text/number_text.h"

namespace writer {

std::string write_usage()
{
    return "Usage: filegen-write --size N|free [OPTION]... FILE|DIRECTORY\n"
           "Writes FILE as filegen writes it, without asking: sections of 1,000,000\n"
           "bytes, each headed by a checkpoint that gives its number and size.\n"
           "FILE - writes to standard output (a pipe, say); the summary then goes to\n"
           "standard error.\n"
           "A DIRECTORY gets a set of files of the random fill, 000001.fgd,\n"
           "000002.fgd, ..., each one checkable alone, that hold N bytes in all.\n"
           "  --size N|free               the size in bytes, or free: all this user may\n"
           "                              write there. A unit may follow N:\n" +
           companion::size_units_usage() +
           "  --part-size N               a set's files hold at most N bytes, a whole\n"
           "                              number of sections, at least 1,000,000; by\n"
           "                              default the largest file the volume allows\n" +
           companion::fill_usage() +
           "  --force                     replace FILE, or the set in DIRECTORY, if it\n"
           "                              exists\n"
           "  --plot FILE.svg             draw the write speed along the file as an SVG\n"
           "                              picture\n"
           "  --json                      the summary as one JSON object\n" +
           companion::common_usage() +
           "Unless stated, the fill is random with checkpoints (pseudo-random data in\n"
           "which every block names its place, under a tag from the system's\n"
           "randomness), and a letter period is the one filegen gives the size.\n"
           "Exit status: 0 written; 1 a write error (the message tells how much of the\n"
           "file is on the disk), or a picture or a summary that could not be\n"
           "written; 2 a mistake on the command line or a refusal, before anything\n"
           "was written.\n";
}

namespace {

// The settings the command line states, and filegen's answers where it
// states none.
bool take_fill(const companion::StatedFill& stated, WriteRequest& request, std::string& error)
{
    // When no --fill is stated, the random fill applies.
    const format::Fill& fill = stated.fill != nullptr ? *stated.fill : format::fill_of(format::FILL_RANDOM);
    // A fill that takes a byte has no default byte, so it is refused without --char.
    if (fill.takes_fill_byte && !stated.fill_byte.has_value()) {
        error = "--fill " + std::string(fill.name) + " needs --char N, the fill byte";
        return false;
    }
    request.fill_mode = fill.mode;
    request.letter_period = stated.letter_period.value_or(0);
    request.fill_byte = stated.fill_byte.value_or(0);
    // Checkpoints stay on unless the command line turns them off.
    request.checkpoints = stated.checkpoints.value_or(true);
    request.seed = stated.seed;
    return true;
}

// A set is read by its marks, which only the random fill has, and every
// file of it by its own checkpoints.
bool take_set(const companion::StatedFill& stated, WriteRequest& request, std::string& error)
{
    // Only a stated fill can conflict; when none is stated, take_fill chooses random.
    if (stated.fill != nullptr && stated.fill->mode != format::FILL_RANDOM) {
        error = "a set of files is written with the random fill only, whose blocks name their file: not --fill " +
                std::string(stated.fill->name);
        return false;
    }
    // Comparing the optional with false holds only when checkpoints were stated and off; an
    // unstated value compares unequal.
    if (stated.checkpoints == false) {
        error = "a set of files keeps its checkpoints, so that each file can be checked alone: not "
                "--checkpoints off";
        return false;
    }
    if (!request.part_size.has_value())
        return true;
    const std::uint64_t part_size = *request.part_size;
    // 0 and 500,000 fail the first test, 1,500,000 fails the second, and 2,000,000 passes.
    if (part_size < format::DEFAULT_SECTION_SIZE || part_size % format::DEFAULT_SECTION_SIZE != 0) {
        error = "--part-size takes a whole number of sections of 1,000,000 bytes, at least 1,000,000: not " +
                text::grouped(part_size) + " bytes";
        return false;
    }
    return true;
}

} // namespace

bool parse_write_options(int argc, char** argv, WriteRequest& request, std::string& error)
{
    // These point into request, so the shared reader stores --force and --part-size straight into
    // it.
    const companion::OwnFlag flags[] = {{"force", &request.force}};
    const companion::OwnSize sizes[] = {{"part-size", &request.part_size}};
    companion::CommonRequest common;
    if (!companion::read_command_line(argc, argv, {true, flags, sizes}, common, error))
        return false;
    request.path = common.path;
    request.help = common.help;
    request.version = common.version;
    // Help and version need no size or path checks, so they return before any of them.
    if (request.help || request.version)
        return true;
    request.to_standard_output = companion::names_standard_stream(common.path);
    request.plot_path = common.plot_path;
    request.json = common.json;
    request.progress = common.progress;
    request.size_stated = common.size.has_value() || common.size_free;
    // Only a block device named by its path may go without --size; standard output always needs
    // it.
    if (!request.size_stated && (request.to_standard_output ||
                                 platform::path_kind(request.path) != platform::PathKind::block_device)) {
        error = "--size is needed: a number of bytes, or free";
        return false;
    }
    request.size = common.size.value_or(0);
    request.size_free = common.size_free;
    if (request.size_free && request.to_standard_output) {
        error = "--size free needs a file on a volume, not standard output";
        return false;
    }
    // The path's kind is asked only for a real path, never for the name of standard output.
    request.set = !request.to_standard_output && platform::path_kind(request.path) == platform::PathKind::directory;
    if (request.part_size.has_value() && !request.set) {
        error = "--part-size is for a set of files: name the directory to write it in";
        return false;
    }
    // The set's rules run before take_fill, so a set with a non-random fill gets the set's message
    // rather than the fill's own, for instance a missing --char.
    if (request.set && !take_set(common.fill, request, error))
        return false;
    return take_fill(common.fill, request, error);
}

} // namespace writer
