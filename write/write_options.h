// filegen-write's command line.
#pragma once

#include <cstdint>
#include <string>

#include "generate/file_layout.h"

namespace writer {

struct WriteRequest {
    const char* path = nullptr;
    // The size in bytes, or all this user may write on the volume.
    std::uint64_t size = 0;
    bool size_free = false;
    format::FillMode fill_mode = format::FILL_ZERO;
    // Alphabet fill: 0 leaves the period to the size, as filegen sets it.
    std::uint32_t letter_period = 0;
    unsigned char fill_byte = 0;
    bool checkpoints = true;
    // Replace a file that exists.
    bool force = false;
    // Where to draw the write speed along the file, as SVG.
    const char* plot_path = nullptr;
    bool help = false;
    bool version = false;
};

// Reads the command line into `request`; on a mistake returns false with
// `error` naming the option and what is wrong with it (valid until the next
// call).
bool parse_write_options(int argc, char** argv, WriteRequest& request, const char*& error);

// What filegen-write takes and does, for --help.
std::string write_usage();

} // namespace writer
