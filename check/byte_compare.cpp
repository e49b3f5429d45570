#include "check/byte_compare.h"

#include <algorithm>

namespace check {

std::uint64_t differing_bytes(const char* expected, const unsigned char* found, std::size_t count)
{
    // Counted in stretches whose count fits a byte lane, which the compiler
    // turns into vector compares: the inference counts every sample against
    // every candidate reading.
    constexpr std::size_t STRETCH = 255;
    std::uint64_t differing = 0;
    for (std::size_t start = 0; start < count; start += STRETCH) {
        const std::size_t end = std::min(count, start + STRETCH);
        unsigned char stretch = 0;
        for (std::size_t i = start; i < end; ++i)
            stretch += static_cast<unsigned char>(static_cast<unsigned char>(expected[i]) != found[i]);
        differing += stretch;
    }
    return differing;
}

std::size_t first_difference(const char* expected, const unsigned char* found, std::size_t count)
{
    std::size_t i = 0;
    while (i < count && static_cast<unsigned char>(expected[i]) == found[i])
        ++i;
    return i;
}

} // namespace check
