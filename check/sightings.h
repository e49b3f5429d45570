// Test data found where it was not written: a checkpoint standing anywhere
// in a stretch of the file names the offset its bytes were written for, so
// a stretch that holds another place's data tells which place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace check {

struct Sighting {
    // Where in the file the checkpoint starts (before the file's start when
    // the file lost its first bytes), and where it was written.
    std::int64_t at = 0;
    std::uint64_t written_for = 0;

    // How far the data stands from its place: positive when it stands
    // later in the file than written.
    std::int64_t displacement() const { return at - static_cast<std::int64_t>(written_for); }
};

// The checkpoints of sections of `section_size` bytes in `bytes` (`length`
// of them, from file offset `offset`), in order, those at their own place
// included. A checkpoint counts when all of it stands there, but for
// blanks of its number field cut off before the first byte.
std::vector<Sighting> find_checkpoints(const unsigned char* bytes, std::size_t length, std::int64_t offset,
                                       std::uint32_t section_size);

} // namespace check
