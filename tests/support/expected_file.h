// What an output file must hold, worked out from the description of the
// file's layout, independently of how the program fills its buffer: the one
// model of the format every test holds the program against.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

enum class FillKind { zero, alphabet, character, random };

struct FillChoice {
    FillKind kind = FillKind::zero;
    std::uint32_t letter_period = 0; // alphabet only
    unsigned char byte = 0;          // character only
    bool checkpoints = true;
    // random only: the run's tag and the set's size (a single file is a
    // set of one; 0: written until the volume was full).
    std::uint64_t tag = 0;
    std::uint64_t set_size = 0;
    // random only: the file's number in its set and where in the set it
    // starts.
    std::uint32_t file_number = 0;
    std::uint64_t file_start = 0;
};

// The random fill of file `number` (from 0) of a set of `set_size` bytes
// that run `tag` wrote, the file starting at `start` in the set.
FillChoice set_part_choice(std::uint64_t tag, std::uint64_t set_size, std::uint32_t number, std::uint64_t start);

// The section size the writer picks: the file's size below a full section.
std::uint64_t writer_section_size(std::uint64_t file_size);

// Section `k` of a file of `file_size` bytes in sections of `section_size`,
// worked out on its own, so that tests of big files need not build the
// sections before it; empty past the end of the file.
std::string expected_section(std::uint64_t file_size, std::uint64_t section_size, const FillChoice& choice,
                             std::uint64_t k);

// The whole file, in the writer's sections or in sections of `section_size`.
std::string expected_file(std::uint64_t file_size, const FillChoice& choice);
std::string expected_file(std::uint64_t file_size, std::uint64_t section_size, const FillChoice& choice);

// Equal byte for byte; a failure names the first offset that differs
// instead of printing megabytes.
testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected);
