// Whether what a companion printed for a script got there: a report or a
// summary that went nowhere must not pass for one written.
#pragma once

#include <cstdio>

namespace companion {

// Flushes `stream`; true when every byte written to it reached it.
bool all_written(std::FILE* stream);

} // namespace companion
