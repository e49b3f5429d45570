// What the stretches holding other places' data say about the medium: a
// medium that wraps (writes past its real size landed on its first bytes
// again), bytes missing or inserted (the data from some offset on stands a
// little before or after its place), or stretches out of place.
#pragma once

#include <cstdint>
#include <vector>

#include "check/block_tally.h"

namespace check {

struct Wrap {
    bool found = false;
    // The first offset whose data belongs elsewhere; from there on each
    // offset holds data written for an offset congruent to it modulo the
    // period.
    std::uint64_t from_offset = 0;
    std::uint64_t period = 0;
};

struct Displacements {
    Wrap wrap;
    // Stretches whose data stands less than a section from its place.
    std::vector<DisplacedRange> shifted;
    // The rest: stretches holding the data of another place.
    std::vector<DisplacedRange> out_of_place;
};

// Reads the ranges of a file of `size` bytes in sections of `section_size`.
// A wrap is told by its laps: on a medium of W bytes written in order, the
// stretch that ends m * W bytes before the end of the file holds the data
// written m * W bytes later, and the last W bytes are in place.
Displacements read_displacements(const std::vector<DisplacedRange>& ranges, std::uint64_t size,
                                 std::uint32_t section_size);

} // namespace check
