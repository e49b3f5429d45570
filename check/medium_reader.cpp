#include "check/medium_reader.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads from the medium are this long, and several are on their way at
// once, so that the disk never waits for the next request. Measured on a
// virtio disk: 8 MiB reads kept pace with a plain read loop past the cache,
// 4 MiB ones did not.
constexpr std::uint32_t MEDIUM_READ = std::uint32_t{8} << 20;
constexpr int BLOCKS = platform::MEDIUM_READS_AT_ONCE;
// Read pages are dropped from the cache in stretches of this much.
constexpr std::uint64_t DROP_STRETCH = std::uint64_t{64} << 20;
// Reads past the cache start at a multiple of this.
constexpr std::uint64_t PAGE_ALIGNMENT = 4096;

// Moves the bytes not handed out yet to the buffer's front.
void make_room(MediumReader& reader)
{
    const std::size_t left = reader.end - reader.begin;
    std::memmove(reader.buffer, reader.buffer + reader.begin, left);
    reader.begin = 0;
    reader.end = left;
}

void start_read(MediumReader& reader, int block)
{
    platform::start_medium_read(reader.file, reader.blocks[block], MEDIUM_READ, reader.next_offset);
    reader.next_offset += MEDIUM_READ;
    ++reader.reads_pending;
}

bool fill_from_medium(MediumReader& reader, std::uint32_t length)
{
    while (reader.end - reader.begin < length && !reader.at_end && reader.reads_pending > 0) {
        const int block = reader.oldest;
        reader.oldest = (block + 1) % BLOCKS;
        --reader.reads_pending;
        std::uint32_t got = 0;
        if (!platform::finish_medium_read(reader.blocks[block], got))
            return false;
        // Reads from the medium come back whole but at the end of the file.
        reader.at_end = got < MEDIUM_READ;
        if (reader.end + got > reader.capacity)
            make_room(reader);
        // The bytes before the starting offset of the first read are not
        // handed out.
        const std::size_t skipped = std::min<std::size_t>(reader.skip, got);
        reader.skip -= skipped;
        std::memcpy(reader.buffer + reader.end, reader.blocks[block] + skipped, got - skipped);
        reader.end += got - skipped;
        if (!reader.at_end)
            start_read(reader, block);
    }
    return true;
}

bool fill_through_cache(MediumReader& reader, std::uint32_t length)
{
    make_room(reader);
    const auto wanted = static_cast<std::uint32_t>(length - (reader.end - reader.begin));
    std::uint32_t got = 0;
    while (got < wanted) {
        std::uint32_t count = 0;
        if (!platform::read_file_at(reader.file, reader.next_offset, reader.buffer + reader.end, wanted - got, count))
            return false;
        if (count == 0)
            break;
        got += count;
        reader.end += count;
        reader.next_offset += count;
    }
    reader.at_end = got < wanted;
    if (reader.drop_behind && reader.handed_out - reader.dropped >= DROP_STRETCH) {
        platform::drop_cached_range(reader.file, reader.dropped, reader.handed_out - reader.dropped);
        reader.dropped = reader.handed_out;
    }
    return true;
}

} // namespace

std::uint64_t drop_cached_file(FileHandle file, std::uint64_t size)
{
    platform::drop_cached_range(file, 0, 0);
    return platform::cached_bytes(file, size);
}

bool begin_medium_reader(MediumReader& reader, FileHandle file, std::uint32_t longest_piece, ReadingWay way,
                         std::uint64_t offset)
{
    reader = MediumReader{};
    reader.file = file;
    reader.from_medium = way == ReadingWay::medium && platform::read_from_medium(file);
    reader.drop_behind = way == ReadingWay::medium && !reader.from_medium;
    reader.next_offset = reader.from_medium ? offset / PAGE_ALIGNMENT * PAGE_ALIGNMENT : offset;
    reader.skip = static_cast<std::size_t>(offset - reader.next_offset);
    reader.handed_out = offset;
    reader.dropped = offset;
    const std::size_t piece = std::max<std::size_t>(longest_piece, 1);
    // The blocks first, where the pages start: aligned as reads past the
    // cache want them.
    const std::size_t blocks = reader.from_medium ? std::size_t{BLOCKS} * MEDIUM_READ : 0;
    reader.capacity = reader.from_medium ? piece + MEDIUM_READ : piece;
    reader.memory_size = blocks + reader.capacity;
    reader.memory = static_cast<unsigned char*>(platform::allocate_pages(reader.memory_size));
    if (reader.memory == nullptr)
        return false;
    reader.buffer = reader.memory + blocks;
    if (reader.from_medium) {
        for (int block = 0; block < BLOCKS; ++block) {
            reader.blocks[block] = reader.memory + std::size_t{MEDIUM_READ} * static_cast<std::size_t>(block);
            start_read(reader, block);
        }
    }
    return true;
}

const unsigned char* read_piece(MediumReader& reader, std::uint32_t length, std::uint32_t& got)
{
    if (reader.end - reader.begin < length && !reader.at_end) {
        const bool filled = reader.from_medium ? fill_from_medium(reader, length) : fill_through_cache(reader, length);
        if (!filled)
            return nullptr;
    }
    got = static_cast<std::uint32_t>(std::min<std::size_t>(length, reader.end - reader.begin));
    const unsigned char* piece = reader.buffer + reader.begin;
    reader.begin += got;
    reader.handed_out += got;
    return piece;
}

void end_medium_reader(MediumReader& reader)
{
    // Reads still on their way land in the blocks: they must be over
    // before the blocks go.
    for (; reader.reads_pending > 0; --reader.reads_pending) {
        std::uint32_t got = 0;
        platform::finish_medium_read(reader.blocks[reader.oldest], got);
        reader.oldest = (reader.oldest + 1) % BLOCKS;
    }
    if (reader.drop_behind)
        platform::drop_cached_range(reader.file, reader.dropped, 0);
    if (reader.memory != nullptr)
        platform::release_pages(reader.memory, reader.memory_size);
    reader.memory = nullptr;
    reader.buffer = nullptr;
}
