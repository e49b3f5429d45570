/*
 * Keeps ranges added in rising order as a count, a byte total and the first `kept_` of them,
 * merging an add into the open range when it starts within `merge_gap_` of that range's end.
 */
#include "check/range_list.h"

#include <algorithm>

namespace check {

void RangeList::add(std::uint64_t offset, std::uint64_t length)
{
    if (length == 0)
        return;
    if (open_ && offset <= last_.end() + merge_gap_) {
        const std::uint64_t end = std::max(last_.end(), offset + length);
        // Counted from the old end, so a bridged gap counts too: [0,10) with merge_gap_ 4, then
        // add(12,3), adds 5.
        bytes_ += end - last_.end();
        last_.length = end - last_.offset;
        return;
    }
    if (open_) {
        if (kept_ranges_.size() < kept_)
            kept_ranges_.push_back(last_);
        ++closed_;
    }
    last_ = {offset, length};
    open_ = true;
    bytes_ += length;
}

std::vector<ByteRange> RangeList::first() const
{
    std::vector<ByteRange> ranges = kept_ranges_;
    if (open_ && ranges.size() < kept_)
        ranges.push_back(last_);
    return ranges;
}

} // namespace check
