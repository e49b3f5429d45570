#include "check/displacement.h"

#include <numeric>

namespace check {

namespace {

std::uint64_t distance(const DisplacedRange& range)
{
    return static_cast<std::uint64_t>(range.displacement < 0 ? -range.displacement : range.displacement);
}

// The period every range's data came from further on by a whole number of;
// 0 when one came from an earlier offset.
std::uint64_t common_period(const std::vector<DisplacedRange>& ranges)
{
    std::uint64_t period = 0;
    for (const DisplacedRange& range : ranges) {
        if (range.displacement >= 0)
            return 0;
        period = std::gcd(period, distance(range));
    }
    return period;
}

// Whether `range` lies in the lap its displacement says: the data of m laps
// later stands within [size - (m + 1) * W, size - m * W), give or take a
// block at the lap's ends.
bool in_its_lap(const DisplacedRange& range, std::uint64_t size, std::uint64_t period)
{
    const std::uint64_t laps = distance(range) / period;
    if (laps == 0 || laps > size / period)
        return false;
    const std::uint64_t lap_end = size - laps * period;
    const std::uint64_t lap_start = lap_end > period ? lap_end - period : 0;
    return range.offset + CLASS_BLOCK >= lap_start && range.end() <= lap_end + CLASS_BLOCK;
}

Wrap wrap_of(const std::vector<DisplacedRange>& ranges, std::uint64_t size, std::uint32_t section_size)
{
    Wrap wrap;
    const std::uint64_t period = common_period(ranges);
    // Shorter displacements are bytes missing or sections swapped, not a
    // medium's size.
    if (ranges.empty() || period <= section_size)
        return wrap;
    std::uint64_t reach = 0;
    std::uint64_t displaced = 0;
    for (const DisplacedRange& range : ranges) {
        if (!in_its_lap(range, size, period))
            return wrap;
        reach = std::max(reach, range.end());
        displaced += range.length;
    }
    // Data of later laps reaches on to the last lap, which alone is in place,
    // and covers most of the way there: a few blocks of data from further
    // on are blocks out of place, not a medium's end.
    const std::uint64_t to_last_lap = size - period;
    const std::uint64_t stretch = to_last_lap > ranges.front().offset ? to_last_lap - ranges.front().offset : 0;
    if (reach + section_size < to_last_lap || displaced * 2 < stretch)
        return wrap;
    wrap.found = true;
    wrap.from_offset = ranges.front().offset;
    wrap.period = period;
    return wrap;
}

} // namespace

Displacements read_displacements(const std::vector<DisplacedRange>& ranges, std::uint64_t size,
                                 std::uint32_t section_size)
{
    Displacements displacements;
    displacements.wrap = wrap_of(ranges, size, section_size);
    if (displacements.wrap.found)
        return displacements;
    for (const DisplacedRange& range : ranges)
        (distance(range) < section_size ? displacements.shifted : displacements.out_of_place).push_back(range);
    return displacements;
}

} // namespace check
