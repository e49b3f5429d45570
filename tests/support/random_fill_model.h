// The random fill as doc/random-fill.md describes it, worked out byte by
// byte without the program's code: the model its fill and its marks are
// held against. Slow, and meant to be plain.
#pragma once

#include <cstdint>
#include <string>

struct RandomFillModel {
    std::uint64_t tag = 0;
    std::uint64_t set_size = 0;
    std::uint32_t file_number = 0;
    std::uint64_t file_start = 0;
};

// The 512 bytes of the file's block `block`, its mark included.
std::string model_random_block(const RandomFillModel& file, std::uint64_t block);

// The file's bytes [file_offset, file_offset + length).
std::string model_random_bytes(const RandomFillModel& file, std::uint64_t file_offset, std::uint64_t length);
