#pragma once

#include <cstdint>

namespace format {

// Fills the first `count` bytes of `buffer` with letters that advance every
// `period` bytes, starting with `first` at buffer[0].
void lay_letters(char* buffer, std::uint64_t count, std::uint64_t period, char first);

} // namespace format
