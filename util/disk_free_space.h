#pragma once

#include <cstdint>

#include "util/run_ending.h"

namespace util {

// The total free bytes of the volume that holds `path`; ends the run
// through `end_run` with status 3 when they cannot be told.
std::uint64_t disk_free_space(const char* path, RunEnding end_run);

} // namespace util
