// The texts of the progress lines and reports that tell how fast and how
// long.
#pragma once

#include <cstddef>

#include "util/run_ending.h"

namespace util {

// A rate of bytes a second as megabytes a second, one decimal: "208.3 MB/s".
// The digits are grouped through format_thousands, which ends the run
// through `end_run` when it has no buffer.
void format_speed(char* text, std::size_t size, double bytes_per_second, RunEnding end_run);

// Seconds, rounded, as hours, minutes and seconds: "1:02:03".
void format_duration(char* text, std::size_t size, double seconds);

} // namespace util
