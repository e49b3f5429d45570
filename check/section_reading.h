// A section as it came from the file: in one piece, or, when that read
// failed, read again in small pieces around what cannot be read.
#pragma once

#include <cstdint>
#include <vector>

#include "check/byte_source.h"
#include "check/range_list.h"

namespace check {

// A section that cannot be read is read again in pieces of this size, at
// offsets that are multiples of it (as reads past the cache need), for no
// longer than the time below: a failing medium can take seconds a piece.
inline constexpr std::uint32_t RECOVERY_PIECE = 4096;
inline constexpr double RECOVERY_SECONDS = 5.0;

struct FoundSection {
    const unsigned char* bytes = nullptr;
    // How many came before the file ended.
    std::uint32_t got = 0;
    // Ranges, from the section's start, that could not be read.
    std::vector<ByteRange> unreadable;

    std::uint64_t unreadable_bytes() const;
};

// Reads [start, start + length) again in pieces of RECOVERY_PIECE bytes into
// `buffer` (of `length` bytes), through `piece` (of RECOVERY_PIECE bytes),
// noting what could not be read, until the file ends.
FoundSection recover_section(ByteSource& source, std::uint64_t start, std::uint32_t length, unsigned char* buffer,
                             unsigned char* piece);

} // namespace check
