// Reads a file from start to end in pieces of the caller's choosing, from
// the medium itself where the platform allows: past the page cache, in
// many reads made in the background while the caller compares, so that the
// check sees what the disk holds, at the disk's speed, and leaves the cache
// to the rest of the machine. Otherwise through the cache, with what was
// read dropped behind it unless the caller keeps it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace check {

enum class ReadingWay {
    // Past the cache where possible, else through it and dropped behind.
    medium,
    // Through the cache, which is left as it is.
    cached,
};

struct MediumReader {
    FileHandle file = INVALID_HANDLE_VALUE;
    bool from_medium = false;
    bool drop_behind = false;
    unsigned char* memory = nullptr;
    std::size_t memory_size = 0;
    // Through the cache: the bytes read and not handed out yet lie at
    // [begin, end) of the buffer.
    unsigned char* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    // From the medium: a ring of blocks the reads land in, in file order,
    // so that a piece is handed out where it lies; only a piece across the
    // ring's end is put together in the spill buffer.
    unsigned char* ring = nullptr;
    std::size_t ring_size = 0;
    unsigned char* spill = nullptr;
    // File offsets: where the ring's first read began (a whole page), the
    // next read to start, the next to wait for (reads are waited for in
    // order), the end of the bytes they brought and the next byte to hand
    // out.
    std::uint64_t ring_start = 0;
    std::uint64_t requested = 0;
    std::uint64_t waited = 0;
    std::uint64_t arrived = 0;
    int reads_pending = 0;
    bool at_end = false;
    std::uint64_t handed_out = 0;
    std::uint64_t dropped = 0;
};

// Drops the file's pages from the page cache, so that what is read next
// comes from the medium. Returns how many of its `size` bytes stay cached:
// pages still being written cannot be dropped.
std::uint64_t drop_cached_file(FileHandle file, std::uint64_t size);

// Prepares to read `file` from `offset` on, in pieces of at most
// `longest_piece` bytes. False when there is no memory for the buffer.
bool begin_medium_reader(MediumReader& reader, FileHandle file, std::uint32_t longest_piece, ReadingWay way,
                         std::uint64_t offset);

// The next `length` bytes of the file in one piece, valid until the next
// call; `got` is fewer at the end of the file. Null when a read failed (see
// platform::read_failure()).
const unsigned char* read_piece(MediumReader& reader, std::uint32_t length, std::uint32_t& got);

void end_medium_reader(MediumReader& reader);

} // namespace check
