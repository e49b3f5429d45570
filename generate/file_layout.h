// How a file is laid out: the settings its bytes follow from. Everything
// that makes or compares a file's sections works from one of these, never
// from the state of a run.
#pragma once

#include <cstdint>

namespace format {

enum FillMode : std::int32_t {
    FILL_ZERO = 1,
    FILL_ALPHABET = 2,
    FILL_CHAR = 3,
    FILL_RANDOM = 4,
};

inline constexpr std::uint32_t DEFAULT_SECTION_SIZE = 1000000;
inline constexpr std::uint32_t DEFAULT_LETTER_PERIOD = 10000;
// A, B, ..., Z, a, ..., z, then A again.
inline constexpr std::uint64_t LETTERS_IN_CYCLE = 52;
// The period that stands for every period longer than a section: with it
// the letter never advances inside one.
inline constexpr std::uint32_t LONGER_THAN_ANY_SECTION = UINT32_MAX;

struct FileLayout {
    FillMode fill_mode = FILL_ZERO;
    // Alphabet fill: the letter advances every `letter_period` bytes of a
    // section. Never 0.
    std::uint32_t letter_period = DEFAULT_LETTER_PERIOD;
    // Character fill: the byte every section is filled with.
    unsigned char fill_byte = 0;
    bool checkpoints = true;
    // Every section but the last holds this many bytes; the checkpoints
    // name it. 0 only for an empty file.
    std::uint32_t section_size = DEFAULT_SECTION_SIZE;
    std::uint64_t file_size = 0;
    // Random fill: the run's tag; the bytes of the set of files the file
    // belongs to (0: until the volume was full), the file's number in it
    // and where in it the file starts (a single file is a set of one,
    // number 0, starting at 0).
    std::uint64_t tag = 0;
    std::uint64_t set_size = 0;
    std::uint32_t file_number = 0;
    std::uint64_t file_start = 0;

    friend bool operator==(const FileLayout&, const FileLayout&) = default;
};

// How every writer cuts a file of `file_size` bytes: sections of 1,000,000
// bytes, or one of the whole file when it is smaller, and the letter period
// that goes with them: `period`, the one in force, for full sections, the
// rung of the ladder for a shorter one.
struct SectionPlan {
    std::uint32_t section_size = 0;
    std::uint32_t letter_period = DEFAULT_LETTER_PERIOD;
};
SectionPlan sections_for(std::uint64_t file_size, std::uint32_t period = DEFAULT_LETTER_PERIOD);

// How many sections of `section_size` bytes a file of `file_size` bytes
// holds, the last one possibly short; 0 for sections of no bytes.
std::uint64_t sections_in(std::uint64_t file_size, std::uint32_t section_size);
std::uint64_t section_count(const FileLayout& layout);

// The length of section `k`: the section size, less for the last one, 0
// past the end of the file.
std::uint32_t section_length(const FileLayout& layout, std::uint64_t k);

// The letter period for a section shorter than the standard one; `period`
// where no rung of the ladder applies.
std::uint32_t letter_period_for_section(std::uint32_t section_size, std::uint32_t period);

// A letter's place in the cycle A..Z, a..z ('A' is 0, 'z' 51), and the
// letter at a place, counted on around the cycle.
std::uint64_t letter_number(char letter);
char numbered_letter(std::uint64_t number);

// The letter that starts section `k` when every section before it is a full
// one: each carries the letter on by the advances inside it.
char first_letter_of_section(const FileLayout& layout, std::uint64_t k);

// The letter the section after one of `length` bytes starting with `first`
// starts with.
char letter_after_section(const FileLayout& layout, char first, std::uint64_t length);

} // namespace format
