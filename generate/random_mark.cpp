/*
 * Stores and reads back a block's mark: storing goes through the marks made for the block's file,
 * and reading unmasks four words and accepts them only when an identity field and a check word
 * both match.
 */
#include "generate/random_mark.h"

namespace format {

void store_mark(const BlockMark& mark, char* bytes)
{
    store_mark(file_marks(mark.tag, mark.set_size, mark.file_number), mark.set_offset,
               reinterpret_cast<unsigned char*>(bytes));
}

std::optional<BlockMark> read_mark(const char* bytes)
{
    const auto* stored = reinterpret_cast<const unsigned char*>(bytes);
    const std::uint64_t check = load_little_endian(stored);
    std::uint64_t words[4];
    for (std::size_t n = 0; n < 4; ++n)
        words[n] = load_little_endian(stored + 8 * (n + 1)) ^ mix_word(check + (n + 1) * MARK_MASK_STEP);

    const std::uint64_t tag = words[0], set_offset = words[1], set_size = words[2], number_word = words[3];
    if (number_word >> 32 != MARK_IDENTITY)
        return std::nullopt;
    const auto file_number = static_cast<std::uint32_t>(number_word);
    // The check is recomputed from the recovered tag, set size, file number and set offset, and
    // must equal the stored one.
    if (mix_word(file_marks(tag, set_size, file_number).check_prefix ^ set_offset) != check)
        return std::nullopt;
    return BlockMark{tag, set_offset, set_size, file_number};
}

} // namespace format
