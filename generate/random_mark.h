// The mark every 512-byte block of the random fill carries: the run's tag,
// the block's offset in its set of files, the set's size and the file's
// number, stored under a scramble that needs no key, with a check that
// tells a mark from random or damaged bytes. doc/random-fill.md has the
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "generate/word_mix.h"

namespace format {

// Where a mark lies in its block: past the longest checkpoint (24 bytes)
// and before 64, so a checkpoint at any multiple of 64 leaves it whole.
inline constexpr std::size_t RANDOM_MARK_START = 24;
inline constexpr std::size_t RANDOM_MARK_BYTES = 40;

// The top half of the word that holds the file number: the letters "MARK"
// as little-endian bytes.
inline constexpr std::uint64_t MARK_IDENTITY = 0x4b52414d;
inline constexpr std::uint64_t MARK_CHECK_SEED = 0x243f6a8885a308d3;
inline constexpr std::uint64_t MARK_MASK_STEP = 0x9e3779b97f4a7c15;

struct BlockMark {
    std::uint64_t tag = 0;
    // The offset of the block's first byte from the start of the set.
    std::uint64_t set_offset = 0;
    // 0: the set went on until the volume was full.
    std::uint64_t set_size = 0;
    std::uint32_t file_number = 0;

    friend bool operator==(const BlockMark&, const BlockMark&) = default;
};

// What the marks of one file share, with the check's hash of it worked out
// once: a mark then costs only the hashing of its offset and its masks.
struct FileMarks {
    std::uint64_t tag = 0;
    std::uint64_t set_size = 0;
    std::uint64_t number_word = 0;
    std::uint64_t check_prefix = 0;
};

constexpr FileMarks file_marks(std::uint64_t tag, std::uint64_t set_size, std::uint32_t file_number)
{
    const std::uint64_t number_word = file_number | (MARK_IDENTITY << 32);
    const std::uint64_t prefix = mix_word(mix_word(mix_word(MARK_CHECK_SEED ^ tag) ^ set_size) ^ number_word);
    return {tag, set_size, number_word, prefix};
}

// The 40 bytes of the mark of the block at `set_offset`.
inline void store_mark(const FileMarks& file, std::uint64_t set_offset, unsigned char* bytes)
{
    const std::uint64_t check = mix_word(file.check_prefix ^ set_offset);
    store_little_endian(check, bytes);
    store_little_endian(file.tag ^ mix_word(check + 1 * MARK_MASK_STEP), bytes + 8);
    store_little_endian(set_offset ^ mix_word(check + 2 * MARK_MASK_STEP), bytes + 16);
    store_little_endian(file.set_size ^ mix_word(check + 3 * MARK_MASK_STEP), bytes + 24);
    store_little_endian(file.number_word ^ mix_word(check + 4 * MARK_MASK_STEP), bytes + 32);
}

void store_mark(const BlockMark& mark, char* bytes);

// The fields of the mark in these 40 bytes, or nothing when they are not a
// well-formed mark: random bytes, a damaged mark, a mark cut short.
std::optional<BlockMark> read_mark(const char* bytes);

} // namespace format
