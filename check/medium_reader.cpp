#include "check/medium_reader.h"

#include <algorithm>
#include <cstring>

#include "check/file_reading.h"

namespace {

// Reads from the medium are this long: the disk streams at its full speed
// only when each request is long, since the comparing waits for every read.
constexpr std::size_t MEDIUM_READ = std::size_t{16} << 20;
// Read pages are dropped from the cache in stretches of this much.
constexpr std::uint64_t DROP_STRETCH = std::uint64_t{64} << 20;

std::size_t rounded_up(std::size_t value, std::size_t unit)
{
    return (value + unit - 1) / unit * unit;
}

// Moves the bytes not handed out yet to the buffer's front, so that they
// end where a read may start (aligned for reads from the medium).
void make_room(MediumReader& reader, std::size_t alignment)
{
    const std::size_t left = reader.end - reader.begin;
    const std::size_t start = rounded_up(left, alignment) - left;
    std::memmove(reader.buffer + start, reader.buffer + reader.begin, left);
    reader.begin = start;
    reader.end = start + left;
}

bool fill_from_medium(MediumReader& reader, std::uint32_t length)
{
    const std::size_t alignment = platform::medium_read_alignment();
    while (reader.end - reader.begin < length && !reader.at_end) {
        if (reader.end + MEDIUM_READ > reader.capacity)
            make_room(reader, alignment);
        std::uint32_t got = 0;
        if (!platform::read_file(reader.file, reader.buffer + reader.end, MEDIUM_READ, got))
            return false;
        reader.end += got;
        // Only the end of the file cuts a read from the medium short of a
        // whole number of blocks.
        reader.at_end = got == 0 || got % alignment != 0;
    }
    return true;
}

bool fill_through_cache(MediumReader& reader, std::uint32_t length)
{
    make_room(reader, 1);
    const auto wanted = static_cast<std::uint32_t>(length - (reader.end - reader.begin));
    std::uint32_t got = 0;
    if (!read_fully(reader.file, reader.buffer + reader.end, wanted, got))
        return false;
    reader.end += got;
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

bool begin_medium_reader(MediumReader& reader, FileHandle file, std::uint32_t longest_piece, ReadingWay way)
{
    reader = MediumReader{};
    reader.file = file;
    reader.from_medium = way == ReadingWay::medium && platform::read_from_medium(file);
    reader.drop_behind = way == ReadingWay::medium && !reader.from_medium;
    const std::size_t piece = std::max<std::size_t>(longest_piece, 1);
    reader.capacity = reader.from_medium
                          ? rounded_up(piece, platform::medium_read_alignment()) + MEDIUM_READ
                          : piece;
    reader.buffer = static_cast<unsigned char*>(platform::allocate_pages(reader.capacity));
    return reader.buffer != nullptr;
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
    if (reader.drop_behind)
        platform::drop_cached_range(reader.file, reader.dropped, 0);
    if (reader.buffer != nullptr)
        platform::release_pages(reader.buffer, reader.capacity);
    reader.buffer = nullptr;
}
