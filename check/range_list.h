// Ranges of a file met in order of their offsets, merged where they touch
// or lie closer than a gap: the first few kept, the rest only counted.
#pragma once

#include <cstdint>
#include <vector>

namespace check {

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    std::uint64_t end() const { return offset + length; }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

class RangeList {
public:
    // Ranges closer than `merge_gap` bytes become one; the first `kept` are
    // kept whole.
    RangeList(std::uint64_t merge_gap, std::size_t kept) : merge_gap_(merge_gap), kept_(kept) {}

    // Adds a range starting at or after the start of the last one added.
    void add(std::uint64_t offset, std::uint64_t length);

    // The first ranges, at most `kept` of them, and how many there are in all.
    std::vector<ByteRange> first() const;
    std::uint64_t count() const { return closed_ + (open_ ? 1 : 0); }
    // The bytes the ranges cover.
    std::uint64_t bytes() const { return bytes_; }

private:
    std::uint64_t merge_gap_;
    std::size_t kept_;
    std::vector<ByteRange> kept_ranges_;
    ByteRange last_;
    bool open_ = false;
    std::uint64_t closed_ = 0;
    std::uint64_t bytes_ = 0;
};

} // namespace check
