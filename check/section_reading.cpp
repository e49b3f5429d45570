/*
 * Reads a section again, piece by piece, after its single read failed. Pieces sit on
 * RECOVERY_PIECE-aligned offsets, and what each piece returns is copied into the caller's buffer.
 * The stretches that fail are noted as ranges counted from the section's start. A time budget on
 * the monotonic clock bounds the whole recovery; past it, the rest is marked unreadable without
 * being read. FoundSection points into the caller's buffer, so that buffer must outlive it.
 */
#include "check/section_reading.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace check {

std::uint64_t FoundSection::unreadable_bytes() const
{
    std::uint64_t bytes = 0;
    for (const ByteRange& range : unreadable)
        bytes += range.length;
    return bytes;
}

FoundSection recover_section(ByteSource& source, std::uint64_t start, std::uint32_t length, unsigned char* buffer,
                             unsigned char* piece)
{
    FoundSection found;
    found.bytes = buffer;
    // Adjacent failures merge: with start 8192, failing [8192,12288) and then [12288,16384) gives
    // one range {0, 8192}.
    const auto unreadable = [&found, start](std::uint64_t from, std::uint64_t to) {
        if (!found.unreadable.empty() && found.unreadable.back().end() == from - start)
            found.unreadable.back().length += to - from;
        else
            found.unreadable.push_back({from - start, to - from});
    };
    const double deadline = platform::monotonic_seconds() + RECOVERY_SECONDS;
    const std::uint64_t end = start + length;
    std::uint64_t at = start;
    while (at < end) {
        // The block is aligned down: at = 5000 gives block 4096, and with end 10000 it gives
        // block_end 8192; the copy below skips the 904 bytes before at.
        const std::uint64_t block = at / RECOVERY_PIECE * RECOVERY_PIECE;
        const std::uint64_t block_end = std::min(block + RECOVERY_PIECE, end);
        std::uint32_t got = 0;
        if (platform::monotonic_seconds() > deadline) {
            unreadable(at, end);
            at = end;
        } else if (!source.read_at(block, piece, RECOVERY_PIECE, got)) {
            unreadable(at, block_end);
            at = block_end;
        } else {
            // A read reaching the end of the file returns fewer bytes than asked for; came_to caps
            // the useful part at the block's end.
            const std::uint64_t came_to = std::min(block + got, block_end);
            if (came_to > at)
                std::memcpy(buffer + (at - start), piece + (at - block), static_cast<std::size_t>(came_to - at));
            if (came_to < block_end) {
                // The file ends here.
                at = std::max(at, came_to);
                break;
            }
            at = block_end;
        }
    }
    // got equals length, failed pieces included, unless a short read at the end of the file
    // stopped the loop early.
    found.got = static_cast<std::uint32_t>(at - start);
    return found;
}

} // namespace check
