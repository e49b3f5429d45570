#include "check/medium_reader.h"

#include <algorithm>
#include <cstring>

namespace check {

namespace {

// Reads from the medium are this long, and as many as the platform takes
// are on their way at once, so that the disk never waits for the next
// request. Measured on a virtio disk: 32 MiB on their way kept ahead of a
// plain read loop past the cache, in 2 MiB reads a little more than in
// longer or shorter ones; 8 MiB on their way did not. What mattered most
// was handing pieces out where the reads put them: copying every byte once
// more cost a third of the speed.
constexpr std::uint32_t MEDIUM_READ = std::uint32_t{2} << 20;
constexpr int READS_AT_ONCE = platform::MEDIUM_READS_AT_ONCE;
// Read pages are dropped from the cache in stretches of this much.
constexpr std::uint64_t DROP_STRETCH = std::uint64_t{64} << 20;
// Reads past the cache start at a multiple of this.
constexpr std::uint64_t PAGE_ALIGNMENT = 4096;

unsigned char* ring_place(const MediumReader& reader, std::uint64_t offset)
{
    return reader.ring + (offset - reader.ring_start) % reader.ring_size;
}

// Starts reads into the blocks whose bytes have all been handed out, as
// many as the platform takes at once.
void start_reads(MediumReader& reader)
{
    while (!reader.at_end && reader.reads_pending < READS_AT_ONCE &&
           reader.requested + MEDIUM_READ <= reader.handed_out + reader.ring_size) {
        platform::start_medium_read(reader.file, ring_place(reader, reader.requested), MEDIUM_READ,
                                    reader.requested);
        reader.requested += MEDIUM_READ;
        ++reader.reads_pending;
    }
}

bool fill_from_medium(MediumReader& reader, std::uint32_t length)
{
    start_reads(reader);
    while (reader.arrived < reader.handed_out + length && !reader.at_end && reader.reads_pending > 0) {
        unsigned char* const block = ring_place(reader, reader.waited);
        reader.waited += MEDIUM_READ;
        --reader.reads_pending;
        std::uint32_t got = 0;
        if (!platform::finish_medium_read(block, got))
            return false;
        reader.arrived += got;
        // Reads from the medium come back whole but at the end of the file.
        reader.at_end = got < MEDIUM_READ;
        start_reads(reader);
    }
    return true;
}

// The piece at the reader's position, where it lies in the ring or, across
// the ring's end, put together in the spill buffer.
const unsigned char* piece_from_ring(MediumReader& reader, std::uint32_t got)
{
    unsigned char* const place = ring_place(reader, reader.handed_out);
    const std::size_t before_end = static_cast<std::size_t>(reader.ring + reader.ring_size - place);
    if (got <= before_end)
        return place;
    std::memcpy(reader.spill, place, before_end);
    std::memcpy(reader.spill + before_end, reader.ring, got - before_end);
    return reader.spill;
}

// Moves the bytes not handed out yet to the buffer's front.
void make_room(MediumReader& reader)
{
    const std::size_t left = reader.end - reader.begin;
    std::memmove(reader.buffer, reader.buffer + reader.begin, left);
    reader.begin = 0;
    reader.end = left;
}

bool fill_through_cache(MediumReader& reader, std::uint32_t length)
{
    make_room(reader);
    const auto wanted = static_cast<std::uint32_t>(length - (reader.end - reader.begin));
    std::uint32_t got = 0;
    while (got < wanted) {
        std::uint32_t count = 0;
        if (!platform::read_file_at(reader.file, reader.handed_out + reader.end, reader.buffer + reader.end,
                                    wanted - got, count))
            return false;
        if (count == 0)
            break;
        got += count;
        reader.end += count;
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
    reader.handed_out = offset;
    reader.dropped = offset;
    const std::size_t piece = std::max<std::size_t>(longest_piece, 1);
    if (reader.from_medium) {
        // Room for every read on its way beside the longest piece handed
        // out, which may begin anywhere in a block.
        const std::size_t blocks = std::size_t{READS_AT_ONCE} + (piece + MEDIUM_READ - 1) / MEDIUM_READ + 1;
        reader.ring_size = blocks * MEDIUM_READ;
        reader.memory_size = reader.ring_size + piece;
    } else {
        reader.capacity = piece;
        reader.memory_size = piece;
    }
    reader.memory = static_cast<unsigned char*>(platform::allocate_pages(reader.memory_size));
    if (reader.memory == nullptr)
        return false;
    if (reader.from_medium) {
        // The ring first, where the pages start: aligned as reads past the
        // cache want them.
        reader.ring = reader.memory;
        reader.spill = reader.memory + reader.ring_size;
        reader.ring_start = offset / PAGE_ALIGNMENT * PAGE_ALIGNMENT;
        reader.requested = reader.ring_start;
        reader.waited = reader.ring_start;
        reader.arrived = reader.ring_start;
        start_reads(reader);
    } else {
        reader.buffer = reader.memory;
    }
    return true;
}

const unsigned char* read_piece(MediumReader& reader, std::uint32_t length, std::uint32_t& got)
{
    if (reader.from_medium) {
        if (!fill_from_medium(reader, length))
            return nullptr;
        const std::uint64_t ready = reader.arrived > reader.handed_out ? reader.arrived - reader.handed_out : 0;
        got = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, ready));
        const unsigned char* piece = piece_from_ring(reader, got);
        reader.handed_out += got;
        return piece;
    }
    if (reader.end - reader.begin < length && !reader.at_end && !fill_through_cache(reader, length))
        return nullptr;
    got = static_cast<std::uint32_t>(std::min<std::size_t>(length, reader.end - reader.begin));
    const unsigned char* piece = reader.buffer + reader.begin;
    reader.begin += got;
    reader.handed_out += got;
    return piece;
}

void end_medium_reader(MediumReader& reader)
{
    // Reads still on their way land in the ring: they must be over before
    // it goes.
    for (; reader.reads_pending > 0; --reader.reads_pending) {
        std::uint32_t got = 0;
        platform::finish_medium_read(ring_place(reader, reader.waited), got);
        reader.waited += MEDIUM_READ;
    }
    if (reader.drop_behind)
        platform::drop_cached_range(reader.file, reader.dropped, 0);
    if (reader.memory != nullptr)
        platform::release_pages(reader.memory, reader.memory_size);
    reader.memory = nullptr;
    reader.buffer = nullptr;
    reader.ring = nullptr;
}

} // namespace check
