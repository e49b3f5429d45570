// filegen-write's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "companion/progress_line.h"
#include "generate/file_layout.h"

namespace writer {

struct WriteRequest {
    const char* path = nullptr;
    // FILE -: the file goes to standard output, for a pipe.
    bool to_standard_output = false;
    // The size in bytes, or all this user may write on the volume.
    std::uint64_t size = 0;
    bool size_free = false;
    // Whether --size was given at all: a device is written whole without.
    bool size_stated = false;
    format::FillMode fill_mode = format::FILL_RANDOM;
    // Alphabet fill: 0 leaves the period to the size, as filegen sets it.
    std::uint32_t letter_period = 0;
    unsigned char fill_byte = 0;
    bool checkpoints = true;
    // Random fill: the seed the run's tag is made from; without one the tag
    // comes from the system's randomness.
    std::optional<std::uint64_t> seed;
    // FILE is a directory: a set of numbered files is written into it, each
    // of at most `part_size` bytes (none stated: the largest file its volume
    // allows, in whole sections).
    bool set = false;
    std::optional<std::uint64_t> part_size;
    // Replace a file, or a set, that exists.
    bool force = false;
    // Where to draw the write speed along the file, as SVG.
    const char* plot_path = nullptr;
    // The summary as one JSON object.
    bool json = false;
    companion::ProgressWish progress = companion::ProgressWish::automatic;
    bool help = false;
    bool version = false;
};

// Reads the command line into `request`; on a mistake returns false with
// `error` naming the option and what is wrong with it. The request points
// into `argv`, whose order may change.
bool parse_write_options(int argc, char** argv, WriteRequest& request, std::string& error);

// What filegen-write takes and does, for --help.
std::string write_usage();

} // namespace writer
