// filegen-write from its command line to its exit status.
#pragma once

#include <cstdint>

#include "generate/file_layout.h"
#include "write/write_options.h"

namespace writer {

// The layout filegen gives a file of `size` bytes with the same answers:
// sections of 1,000,000 bytes, or one of the whole file when it is smaller,
// and the letter period of the ladder unless one was stated.
format::FileLayout layout_for(const WriteRequest& request, std::uint64_t size);

// Runs the program; returns its exit status, or ends the process by the
// signal that interrupted it. `output_was_open`: standard output was open
// when the program started.
int run_write(int argc, char** argv, bool output_was_open);

} // namespace writer
