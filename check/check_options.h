// The checker's command line.
#pragma once

#include <string>

#include "check/check_settings.h"
#include "companion/progress_line.h"

namespace check {

struct CheckRequest {
    // The file to check; "-" is standard input.
    const char* path = nullptr;
    StatedSettings stated;
    // List every damaged section, not only the first difference.
    bool list_all = false;
    // Read through the page cache and leave it as it is: for a file known to
    // be on the medium already.
    bool cached = false;
    // One JSON object on standard output instead of the text report.
    bool json = false;
    // Where to draw the read speed and the damage along the file, as SVG.
    const char* plot_path = nullptr;
    companion::ProgressWish progress = companion::ProgressWish::automatic;
    bool help = false;
    bool version = false;
};

// Reads the command line into `request`; on a mistake returns false with
// `error` saying what is wrong. The order of `argv` may change: options and
// the file name may come in any order.
bool parse_check_options(int argc, char** argv, CheckRequest& request, std::string& error);

// Whether the request names standard input rather than a file.
bool reads_standard_input(const CheckRequest& request);

// What the checker takes and does, for --help.
std::string check_usage();

} // namespace check
