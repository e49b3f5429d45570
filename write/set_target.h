// Where filegen-write writes a set of files: a directory, cleared of an
// earlier set only with --force, and the set cut to the size asked for and
// the files the volume allows. Each refusal says why before anything is
// written.
#pragma once

#include <cstdint>
#include <string>

#include "write/write_options.h"

namespace writer {

struct SetTarget {
    // The directory with its control characters escaped, as messages and
    // the summary name it.
    std::string shown_name;
    // The most a file of the set holds; NO_PART_LIMIT: one file.
    std::uint64_t part_size = 0;
    // The bytes of the set; under --size free, what was free at the start.
    std::uint64_t total = 0;
};

// Settles the part size and the set's size, replaces an earlier set with
// --force, and says on standard error what is to be written; false after
// telling why the set is refused.
bool prepare_set(const WriteRequest& request, SetTarget& target);

} // namespace writer
