#pragma once

#include <cstddef>

#include "util/run_ending.h"

namespace util {

// A block of `count` four-byte units; ends the run through `end_run` with
// status 7 when memory is short.
void* alloc_or_abort(std::size_t count, RunEnding end_run);

} // namespace util
