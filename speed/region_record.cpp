/*
 * Splits a file into at most REGION_COUNT regions and adds up bytes, seconds and marks in each
 * one. A record of known size divides that size evenly from the start. A stream record begins with
 * regions of a fixed width; each time its end passes REGION_COUNT regions, cover doubles the width
 * and merges neighbouring pairs. add_time, add_wait and mark all call cover first and then spread
 * their data over the regions they touch.
 */
#include "speed/region_record.h"

#include <algorithm>

namespace speed {

RegionRecord RegionRecord::of_size(std::uint64_t size)
{
    RegionRecord record;
    record.size_ = size;
    return record;
}

RegionRecord RegionRecord::of_stream(std::uint64_t first_width)
{
    RegionRecord record;
    // A zero width is raised to one, because zero marks a record of fixed size and would also
    // divide by zero in count.
    record.stream_width_ = std::max<std::uint64_t>(first_width, 1);
    return record;
}

std::size_t RegionRecord::count() const
{
    // The count is the size divided by the width, rounded up: 10 bytes at width 4 give 3 regions,
    // the last one 2 bytes long.
    if (stream_width_ > 0)
        return static_cast<std::size_t>(size_ / stream_width_ + (size_ % stream_width_ != 0));
    // A size below REGION_COUNT gives one region per byte, and an empty record has no regions.
    return static_cast<std::size_t>(std::min<std::uint64_t>(size_, REGION_COUNT));
}

std::uint64_t RegionRecord::start(std::size_t index) const
{
    if (stream_width_ > 0)
        return index * stream_width_;
    // index * size_ / count, worked out without the product, which may
    // not fit in 64 bits.
    const std::uint64_t regions = count();
    // For example, size 10 in 3 regions gives starts of 0, 3 and 6 (index 2: 3*2 + 1*2/3 = 6), so
    // the last region takes the remainder and is 4 bytes wide.
    return size_ / regions * index + size_ % regions * index / regions;
}

std::size_t RegionRecord::index_of(std::uint64_t offset) const
{
    const std::size_t regions = count();
    if (stream_width_ > 0)
        return std::min<std::size_t>(static_cast<std::size_t>(offset / stream_width_), regions - 1);
    // Regions are size_ / count bytes wide or one more: dividing by the
    // wider lands at or just before the region, seldom more than one.
    std::size_t index = static_cast<std::size_t>(offset / (size_ / regions + 1));
    while (index + 1 < regions && start(index + 1) <= offset)
        ++index;
    return index;
}

void RegionRecord::cover(std::uint64_t end)
{
    if (stream_width_ == 0 || end <= size_)
        return;
    // Each pass folds pairs into the first half and zeroes the second half for new data. Doubling
    // the width keeps every start at index * width. If REGION_COUNT were 4, width 1 and end 6
    // would give width 2, with regions 0-1 and 2-3 folded into 0 and 1.
    while (end > stream_width_ * REGION_COUNT) {
        for (std::size_t i = 0; i < REGION_COUNT / 2; ++i) {
            seconds_[i] = seconds_[2 * i] + seconds_[2 * i + 1];
            bytes_[i] = bytes_[2 * i] + bytes_[2 * i + 1];
            marks_[i] = static_cast<std::uint8_t>(marks_[2 * i] | marks_[2 * i + 1]);
        }
        std::fill(seconds_.begin() + REGION_COUNT / 2, seconds_.end(), 0.0);
        std::fill(bytes_.begin() + REGION_COUNT / 2, bytes_.end(), 0);
        std::fill(marks_.begin() + REGION_COUNT / 2, marks_.end(), 0);
        stream_width_ *= 2;
    }
    // A stream's size follows the furthest end seen, so count() grows along with it.
    size_ = end;
}

void RegionRecord::add_time(std::uint64_t offset, std::uint64_t length, double seconds)
{
    share_time(offset, length, seconds, true);
}

void RegionRecord::add_wait(std::uint64_t offset, std::uint64_t length, double seconds)
{
    share_time(offset, length, seconds, false);
}

void RegionRecord::share_time(std::uint64_t offset, std::uint64_t length, double seconds, bool count_bytes)
{
    cover(offset + length);
    // For a fixed size, the part past the end is clipped off. Seconds are still divided by the
    // full length, so the time of the clipped part is dropped rather than crowded into the last
    // region.
    const std::uint64_t end = std::min(offset + length, size_);
    if (offset >= end)
        return;
    const std::size_t regions = count();
    for (std::size_t i = index_of(offset); i < regions && start(i) < end; ++i) {
        const std::uint64_t region_end = i + 1 < regions ? start(i + 1) : size_;
        // The bytes of this region that fall inside the span: span 4 to 8 against region 3 to 6
        // gives 2.
        const std::uint64_t share = std::min(end, region_end) - std::max(offset, start(i));
        // add_wait passes false here, so its time is shared out but no bytes are counted.
        if (count_bytes)
            bytes_[i] += share;
        // Seconds are split by bytes: 3 seconds over 6 bytes, split 4 and 2, give 2 and 1.
        seconds_[i] += seconds * static_cast<double>(share) / static_cast<double>(length);
    }
}

void RegionRecord::mark(std::uint64_t offset, std::uint64_t length, std::uint8_t marks)
{
    cover(offset + length);
    const std::uint64_t end = std::min(offset + length, size_);
    if (offset >= end)
        return;
    // The indexes of the first and last bytes bound the regions that are touched, so a one-byte
    // mark sets exactly one region.
    const std::size_t last = index_of(end - 1);
    for (std::size_t i = index_of(offset); i <= last; ++i)
        marks_[i] = static_cast<std::uint8_t>(marks_[i] | marks);
}

void RegionRecord::end_at(std::uint64_t size)
{
    // Only a stream grows to reach this size; a record of fixed size keeps the size it was made
    // with.
    cover(size);
}

std::vector<Region> RegionRecord::regions() const
{
    std::vector<Region> all(count());
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i].offset = start(i);
        // The last region runs to size_, so it takes whatever remainder the division left.
        all[i].length = (i + 1 < all.size() ? start(i + 1) : size_) - all[i].offset;
        all[i].bytes = bytes_[i];
        all[i].seconds = seconds_[i];
        all[i].marks = marks_[i];
    }
    return all;
}

} // namespace speed
