// The command line both companions read alike: the file (- for the
// standard stream), --size with its units, the fill options, --json,
// --plot, --quiet, --progress, -h and --help, --version, each option's value
// after a space or an equals sign, options and the file in any order. Each
// program adds flags of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "companion/fill_options.h"
#include "companion/progress_line.h"

namespace companion {

struct CommonRequest {
    // The file; "-" names the standard stream.
    const char* path = nullptr;
    StatedFill fill;
    std::optional<std::uint64_t> size;
    // --size free: all this user may write on the volume.
    bool size_free = false;
    ProgressWish progress = ProgressWish::automatic;
    // The report or summary as one JSON object.
    bool json = false;
    // Where to draw the speed along the file, as SVG.
    const char* plot_path = nullptr;
    bool help = false;
    bool version = false;
};

// A flag of one program's own, and where it notes that it was given.
struct OwnFlag {
    const char* name;
    bool* given;
};

// A size of one program's own, read as --size reads a number of bytes, and
// where it goes.
struct OwnSize {
    const char* name;
    std::optional<std::uint64_t>* value;
};

struct Grammar {
    // Whether --size takes free.
    bool size_may_be_free = false;
    std::span<const OwnFlag> own_flags;
    std::span<const OwnSize> own_sizes = {};
};

// Reads the command line into `request`; on a mistake returns false with
// `error` saying what is wrong. With --help or --version the files and the
// fill are not weighed, only each option's value. The order of `argv` may change. The request points
// into `argv`.
bool read_command_line(int argc, char** argv, const Grammar& grammar, CommonRequest& request, std::string& error);

// Whether a file name names the standard stream.
bool names_standard_stream(const char* path);

} // namespace companion
