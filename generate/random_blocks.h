// Whole blocks of the random fill, stream and mark, two ways that make the
// same bytes: portable code one AES round at a time, and the processor's
// AES instructions where it has them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generate/random_mark.h"

namespace format {

// `count` blocks, the first at `set_offset` in the set, each the next 512
// bytes of `out`. `out` needs no alignment.
void random_blocks_plain(const FileMarks& marks, std::uint64_t set_offset, std::size_t count, unsigned char* out);

// True where random_blocks_with_aes_instructions may be called: an x86
// processor with its AES instructions.
bool aes_instructions_available();
void random_blocks_with_aes_instructions(const FileMarks& marks, std::uint64_t set_offset, std::size_t count,
                                         unsigned char* out);

} // namespace format
