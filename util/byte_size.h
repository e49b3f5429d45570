// Numbers as options give them.
#pragma once

#include <cstdint>

namespace util {

// A whole decimal number from 0 to `largest`, digits only; false for
// anything else, `value` then undefined.
bool parse_whole_number(const char* text, std::uint64_t largest, std::uint64_t& value);

// Reads a size in bytes as dd, truncate and head -c read it: a whole decimal
// number, then at most one unit. K, M, G, T and P, and KiB, MiB, GiB, TiB
// and PiB, are powers of 1024; KB, MB, GB, TB and PB, or KD to PD, powers of
// 1000; k, m, g and t may stand for K, M, G and T in each of these. False
// for anything else, and for a size past 18,446,744,073,709,551,615 bytes:
// never a wrapped value.
bool parse_byte_size(const char* text, std::uint64_t& bytes);

// The units parse_byte_size takes, in words on one line, for messages.
const char* byte_size_units();

} // namespace util
