// The 64-bit words of the random fill: a fixed bijection that mixes a word,
// and words kept as little-endian bytes, so that every platform makes the
// same bytes.
#pragma once

#include <cstdint>

namespace format {

// Every step is invertible (a shift folded in, a multiplication by an odd
// number), so distinct words stay distinct.
constexpr std::uint64_t mix_word(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9u;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebu;
    x ^= x >> 31;
    return x;
}

inline void store_little_endian(std::uint64_t value, unsigned char* bytes)
{
    for (int n = 0; n < 8; ++n)
        bytes[n] = static_cast<unsigned char>(value >> (8 * n));
}

inline std::uint64_t load_little_endian(const unsigned char* bytes)
{
    std::uint64_t value = 0;
    for (int n = 7; n >= 0; --n)
        value = value << 8 | bytes[n];
    return value;
}

} // namespace format
