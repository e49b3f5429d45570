// Throughput and trouble along a file, region by region: a fixed number of
// regions split the file by bytes, so the memory is the same for a file of
// any size. A stream of unknown size starts with small regions and merges
// them in pairs as it grows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace speed {

inline constexpr std::size_t REGION_COUNT = 256;
// The width a stream's regions start with.
inline constexpr std::uint64_t FIRST_STREAM_REGION_BYTES = 65536;

// What a region holds besides its speed; a region may hold several.
enum RegionMark : std::uint8_t {
    MARK_DAMAGED = 1,
    MARK_MISPLACED = 2,
    MARK_UNREADABLE = 4,
};

struct Region {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // The bytes timed, and the time they took.
    std::uint64_t bytes = 0;
    double seconds = 0;
    std::uint8_t marks = 0;

    // Whether the region has a speed: bytes that took a measurable time.
    bool timed() const { return bytes > 0 && seconds > 0; }
    double bytes_per_second() const { return timed() ? static_cast<double>(bytes) / seconds : 0; }
};

class RegionRecord {
public:
    // A file of `size` bytes, in REGION_COUNT regions (one a byte below that).
    static RegionRecord of_size(std::uint64_t size);
    // A stream: regions of `first_width` bytes, doubled whenever the stream
    // outgrows REGION_COUNT of them.
    static RegionRecord of_stream(std::uint64_t first_width = FIRST_STREAM_REGION_BYTES);

    // `length` bytes from `offset` took `seconds`: each region they touch
    // gets its share by bytes. Bytes past the end of a file are left out.
    void add_time(std::uint64_t offset, std::uint64_t length, double seconds);
    // More time for bytes timed already (a wait for them to reach the
    // disk, say): shared the same way, the bytes not counted again.
    void add_wait(std::uint64_t offset, std::uint64_t length, double seconds);
    // Marks the regions that bytes from `offset` to `offset + length` touch.
    void mark(std::uint64_t offset, std::uint64_t length, std::uint8_t marks);
    // A stream ended at `size`: its regions end there.
    void end_at(std::uint64_t size);

    // The bytes covered, and the regions that cover them, in order.
    std::uint64_t size() const { return size_; }
    std::vector<Region> regions() const;

private:
    std::size_t count() const;
    std::uint64_t start(std::size_t index) const;
    std::size_t index_of(std::uint64_t offset) const;
    // A stream: the regions grow until `end` lies within the last of them.
    void cover(std::uint64_t end);
    void share_time(std::uint64_t offset, std::uint64_t length, double seconds, bool count_bytes);

    std::uint64_t size_ = 0;
    // Set for a stream: the width of every region but the last.
    std::uint64_t stream_width_ = 0;
    std::array<double, REGION_COUNT> seconds_{};
    std::array<std::uint64_t, REGION_COUNT> bytes_{};
    std::array<std::uint8_t, REGION_COUNT> marks_{};
};

} // namespace speed
