// What both companions say alike about themselves: the lines of their
// usage texts that describe shared options, and their version.
#pragma once

#include <string>

namespace companion {

// The fill options: --fill with the names of the fills, --period, --char,
// --checkpoints, and how a setting alone chooses its fill.
std::string fill_usage();

// The units a size takes, as lines under an option's description.
std::string size_units_usage();

// --quiet, --progress, -h and --help, --version, and the equals sign.
std::string common_usage();

// "filegen-write (filegen) 2.0.0\n".
std::string version_line(const char* program);

} // namespace companion
