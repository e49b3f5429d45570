// The random fill: pseudo-random bytes in 512-byte blocks counted from the
// file's start, each carrying a mark that names the run, the block's place
// in its set of files, the set's size and the file's number. Any byte range
// of a file is made on its own, in any order; doc/random-fill.md has the
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generate/random_mark.h"
#include "generate/random_stream.h"

namespace format {

inline constexpr std::uint64_t SEED_TAG_SALT = 0xb7e151628aed2a6b;

struct RandomFillParameters {
    // The run's tag, the same in every file of the set.
    std::uint64_t tag = 0;
    // The bytes of the whole set; 0: until the volume was full.
    std::uint64_t set_size = 0;
    // The file's place in the set; a single file is number 0.
    std::uint32_t file_number = 0;
    // The offset in the set of the file's first byte: a multiple of
    // 1,000,000, so that blocks start at multiples of 64 and no checkpoint
    // reaches a mark.
    std::uint64_t file_start = 0;

    friend bool operator==(const RandomFillParameters&, const RandomFillParameters&) = default;
};

// The file's bytes [file_offset, file_offset + length) into `buffer`, which
// needs no alignment. A file's last block, when short, is the head of the
// full block: a file's bytes never depend on its size.
void fill_random(const RandomFillParameters& fill, std::uint64_t file_offset, std::size_t length, char* buffer);

// The same bytes in portable code, one AES round at a time: the reference
// the fast path is held against.
void fill_random_plain(const RandomFillParameters& fill, std::uint64_t file_offset, std::size_t length, char* buffer);

// The tag of a run made reproducible by a seed the user gives.
constexpr std::uint64_t tag_for_seed(std::uint64_t seed)
{
    return mix_word(mix_word(seed ^ SEED_TAG_SALT));
}

// Whether fill_random uses the processor's AES instructions here.
bool random_fill_uses_aes_instructions();

// The fields the mark of the file's block `block` holds, and the file
// offset of the mark's first byte.
BlockMark mark_of_block(const RandomFillParameters& fill, std::uint64_t block);
constexpr std::uint64_t mark_file_offset(std::uint64_t block)
{
    return block * RANDOM_BLOCK_BYTES + RANDOM_MARK_START;
}

// The blocks whose whole mark lies among the file's bytes [file_offset,
// file_offset + length), as a sample of the file holds them: `count`
// blocks from `first` on.
struct MarkedBlocks {
    std::uint64_t first = 0;
    std::uint64_t count = 0;

    friend bool operator==(const MarkedBlocks&, const MarkedBlocks&) = default;
};
MarkedBlocks marks_within(std::uint64_t file_offset, std::uint64_t length);

} // namespace format
