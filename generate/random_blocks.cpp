/*
 * Makes random-fill blocks in portable code: each 512-byte block is filled chunk by chunk from the
 * stream keyed by the tag and each chunk's offset in the set, then its mark is stored over the
 * mark's place inside it.
 */
#include "generate/random_blocks.h"

#include <cstring>

#include "generate/random_stream.h"

namespace format {

void random_blocks_plain(const FileMarks& marks, std::uint64_t set_offset, std::size_t count, unsigned char* out)
{
    for (std::size_t b = 0; b < count; ++b, set_offset += RANDOM_BLOCK_BYTES, out += RANDOM_BLOCK_BYTES) {
        for (std::size_t at = 0; at < RANDOM_BLOCK_BYTES; at += RANDOM_CHUNK_BYTES) {
            const AesBlock chunk = random_chunk(marks.tag, set_offset + at);
            std::memcpy(out + at, chunk.data(), chunk.size());
        }
        store_mark(marks, set_offset, out + RANDOM_MARK_START);
    }
}

} // namespace format
