// What a check found wrong, gathered as the file is read: the first
// difference, how many bytes and sections differ and where, sections that
// hold another one, and ranges that could not be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/range_list.h"
#include "speed/region_record.h"

namespace check {

// Stands for the end of the file where a byte was expected or found.
inline constexpr int END_OF_FILE = -1;

// Damaged ranges closer than this are one: a byte that happens to match in
// the middle of damage does not split it.
inline constexpr std::uint64_t DAMAGE_MERGE_GAP = 64;
// Ranges and sections listed by offset; past these only counted.
inline constexpr std::size_t LISTED = 20;

struct Difference {
    std::uint64_t offset = 0;
    // The section's place in the file, counted from 0.
    std::uint64_t section = 0;
    int expected = END_OF_FILE;
    int found = END_OF_FILE;
};

// A section whose checkpoint names another one: moved, or a medium that
// wraps its addresses.
struct MisplacedSection {
    std::uint64_t section = 0;
    std::uint64_t offset = 0;
    std::int64_t holds = 0;
};

struct Damage {
    bool has_difference = false;
    Difference first;
    // Bytes that differ or are missing, and the sections holding them (or
    // unreadable ranges).
    std::uint64_t damaged_bytes = 0;
    std::uint64_t damaged_sections = 0;
    RangeList ranges{DAMAGE_MERGE_GAP, LISTED};
    std::vector<MisplacedSection> misplaced;
    std::uint64_t misplaced_count = 0;
    RangeList unreadable{0, LISTED};

    // Notes the first difference, unless one came before.
    void note_first(const Difference& difference);
    void note_misplaced(const MisplacedSection& section);
};

// Compares `count` bytes found at `offset` with those expected, adding
// those that differ to the damage and marking their regions; returns how
// many differ.
std::uint64_t note_differences(Damage& damage, speed::RegionRecord& regions, std::uint64_t offset, const char* expected,
                               const unsigned char* found, std::size_t count);

} // namespace check
