// Reads a file from start to end in pieces of the caller's choosing, from
// the medium itself where the platform allows: past the page cache, in
// long reads made in the background while the caller compares, so that the
// check sees what the disk holds, at the disk's speed, and leaves the cache
// to the rest of the machine. Otherwise through the cache, with what was
// read dropped behind it unless the caller keeps it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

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
    // The memory of the buffer and, reading from the medium, of the blocks
    // the reads land in, a ring of them: the oldest is copied out while the
    // others are being read.
    unsigned char* memory = nullptr;
    std::size_t memory_size = 0;
    unsigned char* buffer = nullptr;
    std::size_t capacity = 0;
    unsigned char* blocks[platform::MEDIUM_READS_AT_ONCE] = {};
    int oldest = 0;
    int reads_pending = 0;
    std::uint64_t next_offset = 0;
    // Bytes read from before the starting offset, to be passed over: reads
    // past the cache start at whole pages.
    std::size_t skip = 0;
    // The bytes read and not handed out yet lie at [begin, end).
    std::size_t begin = 0;
    std::size_t end = 0;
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

// The next `length` bytes of the file in one piece; `got` is fewer at the
// end of the file. Null when a read failed (see platform::read_failure()).
const unsigned char* read_piece(MediumReader& reader, std::uint32_t length, std::uint32_t& got);

void end_medium_reader(MediumReader& reader);
