#pragma once

#include <cstdint>

#include "util/run_ending.h"

namespace util {

// `value` in decimal digits with a comma between the groups of three.
// The text lives in one buffer that every call rewrites: hand it to one
// print call before calling again. The buffer is allocated on first use;
// when that fails the run ends through `end_run`.
const char* format_thousands(std::uint64_t value, RunEnding end_run);

} // namespace util
