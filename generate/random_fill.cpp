/*
 * Fills any byte range of a file with the random fill by mapping it onto 512-byte blocks counted
 * from the file's start, each made at its offset in the set, and finds which blocks' marks a range
 * holds whole. The fast entry point picks its block maker once per process, AES instructions where
 * present, while the plain one always uses portable code so the two can be compared.
 */
#include "generate/random_fill.h"

#include <algorithm>
#include <cstring>

#include "generate/random_blocks.h"

namespace format {

namespace {

using BlockMaker = void (*)(const FileMarks&, std::uint64_t, std::size_t, unsigned char*);

// Whole blocks go straight into the buffer; a block the range cuts is made
// whole on the side and the range's part of it copied, so a section may
// start anywhere in a block.
void fill_range(BlockMaker make_blocks, const RandomFillParameters& fill, std::uint64_t file_offset,
                std::size_t length, char* buffer)
{
    const FileMarks marks = file_marks(fill.tag, fill.set_size, fill.file_number);
    auto* out = reinterpret_cast<unsigned char*>(buffer);
    std::uint64_t block = file_offset / RANDOM_BLOCK_BYTES;
    unsigned char whole[RANDOM_BLOCK_BYTES];

    // Example: offset 1,000, length 100: block 1 with 488 bytes skipped gives its last 24 bytes,
    // there are no whole blocks, and the first 76 bytes of block 2 finish the range.
    const auto skipped = static_cast<std::size_t>(file_offset % RANDOM_BLOCK_BYTES);
    if (skipped != 0 && length > 0) {
        // Blocks are made at their offset in the set, so the file's start is added: a block's
        // bytes follow from its place in the set, not in the file.
        make_blocks(marks, fill.file_start + block * RANDOM_BLOCK_BYTES, 1, whole);
        const std::size_t taken = std::min(RANDOM_BLOCK_BYTES - skipped, length);
        std::memcpy(out, whole + skipped, taken);
        out += taken;
        length -= taken;
        ++block;
    }

    const std::size_t whole_blocks = length / RANDOM_BLOCK_BYTES;
    if (whole_blocks > 0) {
        make_blocks(marks, fill.file_start + block * RANDOM_BLOCK_BYTES, whole_blocks, out);
        out += whole_blocks * RANDOM_BLOCK_BYTES;
        length -= whole_blocks * RANDOM_BLOCK_BYTES;
        block += whole_blocks;
    }

    if (length > 0) {
        make_blocks(marks, fill.file_start + block * RANDOM_BLOCK_BYTES, 1, whole);
        std::memcpy(out, whole, length);
    }
}

BlockMaker fastest_block_maker()
{
    return aes_instructions_available() ? random_blocks_with_aes_instructions : random_blocks_plain;
}

} // namespace

void fill_random(const RandomFillParameters& fill, std::uint64_t file_offset, std::size_t length, char* buffer)
{
    // A function-local static is initialised once, so the processor is probed only on the first
    // call.
    static const BlockMaker make_blocks = fastest_block_maker();
    fill_range(make_blocks, fill, file_offset, length, buffer);
}

void fill_random_plain(const RandomFillParameters& fill, std::uint64_t file_offset, std::size_t length, char* buffer)
{
    fill_range(random_blocks_plain, fill, file_offset, length, buffer);
}

bool random_fill_uses_aes_instructions()
{
    return aes_instructions_available();
}

BlockMark mark_of_block(const RandomFillParameters& fill, std::uint64_t block)
{
    return {fill.tag, fill.file_start + block * RANDOM_BLOCK_BYTES, fill.set_size, fill.file_number};
}

MarkedBlocks marks_within(std::uint64_t file_offset, std::uint64_t length)
{
    // The lowest block whose mark starts at or after `file_offset`: block * 512 + mark start >=
    // file_offset, rounded up.
    const std::uint64_t first =
        file_offset <= RANDOM_MARK_START ? 0 : (file_offset - RANDOM_MARK_START + RANDOM_BLOCK_BYTES - 1) / RANDOM_BLOCK_BYTES;
    const std::uint64_t end = file_offset + length;
    const std::uint64_t mark_end = RANDOM_MARK_START + RANDOM_MARK_BYTES;
    if (end < mark_end)
        return {first, 0};
    // The highest block whose mark ends by `end`; when no mark lies wholly inside the range,
    // `last` falls below `first` and the count is 0.
    const std::uint64_t last = (end - mark_end) / RANDOM_BLOCK_BYTES;
    return {first, last < first ? 0 : last - first + 1};
}

} // namespace format
