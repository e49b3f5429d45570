// Bytes found in a file held against those expected.
#pragma once

#include <cstddef>
#include <cstdint>

namespace check {

// How many of `count` bytes differ, and where the first difference is
// (`count` when none).
std::uint64_t differing_bytes(const char* expected, const unsigned char* found, std::size_t count);
std::size_t first_difference(const char* expected, const unsigned char* found, std::size_t count);

} // namespace check
