// Numbers as options give them.
#pragma once

#include <cstdint>

namespace util {

// A whole decimal number from 0 to `largest`, digits only; false for
// anything else, `value` then undefined.
bool parse_whole_number(const char* text, std::uint64_t largest, std::uint64_t& value);

// Reads a size in bytes as people write it: a whole decimal number, then
// at most one unit. K, M, G and T are powers of 1000; KiB, MiB, GiB and TiB
// powers of 1024; upper case as written. False for anything else, and for a
// size past 18,446,744,073,709,551,615 bytes: never a wrapped value.
bool parse_byte_size(const char* text, std::uint64_t& bytes);

} // namespace util
