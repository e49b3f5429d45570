// What the checker knows or has inferred about how a file was written.
#pragma once

#include <cstdint>

#include "generate/file_layout.h"

namespace check {

// The file a check compares against. The layout's file size is the size
// the file should have; with `size_is_lower_bound` only the least it could
// have had (the checkpoints tell that it was a file of full sections, not
// how many).
struct ExpectedFile {
    format::FileLayout layout;
    bool size_is_lower_bound = false;
    // Checked as one file of a set: the size of every file of the set but
    // the last, so that data of another file of the run is known for what
    // it is. 0 for a file checked alone, whose run's other files are none
    // of its business.
    std::uint64_t part_size = 0;
};

// What the user stated on the command line instead of leaving it to be
// inferred; a `has_` flag for each.
struct StatedSettings {
    bool has_fill_mode = false;
    format::FillMode fill_mode = format::FILL_ZERO;
    bool has_letter_period = false;
    std::uint32_t letter_period = 0;
    bool has_fill_byte = false;
    unsigned char fill_byte = 0;
    bool has_checkpoints = false;
    bool checkpoints = true;
    bool has_size = false;
    std::uint64_t size = 0;
    // The run's tag, from the seed the user stated.
    bool has_tag = false;
    std::uint64_t tag = 0;
};

} // namespace check
