// What a medium that claims more than it holds returns, read back whole,
// after a file was written to it from its first byte on, in order: worked
// out from the file as written, to hold a fake medium's reading against (or
// to hand the checker a file as such a medium would give it back).
//
// The result has the written file's length. Files of several gigabytes are
// streamed in pieces; runs of zeros in the result are left as holes.
// Failures to read or write throw std::system_error; arguments that make no
// medium throw std::invalid_argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// Pieces of this size are read and written at a time; tests give smaller
// ones to put the pieces' edges where the medium's laps meet.
inline constexpr std::size_t MEDIUM_PIECE_BYTES = 1 << 20;

// A medium of `real_bytes` whose addresses wrap: offset x returns the last
// data written at an offset congruent to x modulo `real_bytes`. The last
// lap reads back intact; every earlier lap holds a later lap's data.
void write_wrapped_medium(const std::filesystem::path& written, std::uint64_t real_bytes,
                          const std::filesystem::path& result, std::size_t piece_bytes = MEDIUM_PIECE_BYTES);

// What a medium that keeps only its first `real_bytes` returns from there on.
struct DroppedBytes {
    // One byte everywhere past the kept part (0x00 or 0xFF, as media erase)...
    unsigned char fill = 0x00;
    // ...or, when given, what the medium held before, this file's bytes at
    // the same offsets; it must be as long as the written file.
    std::filesystem::path held_before;
};

// A medium of `real_bytes` that takes writes past its end and drops them.
void write_dropping_medium(const std::filesystem::path& written, std::uint64_t real_bytes, const DroppedBytes& beyond,
                           const std::filesystem::path& result, std::size_t piece_bytes = MEDIUM_PIECE_BYTES);
