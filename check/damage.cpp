/*
 * Collects damage as the check runs: the first difference only once, misplaced sections listed up
 * to LISTED but all counted, and runs of differing bytes added both to the damage ranges and to
 * the region marks.
 */
#include "check/damage.h"

#include <cstring>

#include "check/byte_compare.h"

namespace check {

void Damage::note_first(const Difference& difference)
{
    if (has_difference)
        return;
    has_difference = true;
    first = difference;
}

void Damage::note_misplaced(const MisplacedSection& section)
{
    if (misplaced.size() < LISTED)
        misplaced.push_back(section);
    ++misplaced_count;
}

std::uint64_t note_differences(Damage& damage, speed::RegionRecord& regions, std::uint64_t offset, const char* expected,
                               const unsigned char* found, std::size_t count)
{
    // Compared a block at a time: damage is usually far rarer than intact
    // bytes, and where a medium lost data, whole blocks differ.
    constexpr std::size_t BLOCK = 64;
    std::uint64_t differing = 0;
    std::size_t i = 0;
    // Each pass skips equal bytes, 64 at a time and then singly, and then takes differing bytes
    // the same way. For 200 bytes where bytes 70 to 89 differ, 0 to 63 are skipped as a block and
    // 64 to 69 singly. The block at 70 has only 20 differing bytes, so 70 to 89 are taken singly,
    // giving the run [offset + 70, 20).
    while (i < count) {
        while (i + BLOCK <= count && std::memcmp(expected + i, found + i, BLOCK) == 0)
            i += BLOCK;
        while (i < count && static_cast<unsigned char>(expected[i]) == found[i])
            ++i;
        const std::size_t start = i;
        while (i + BLOCK <= count && differing_bytes(expected + i, found + i, BLOCK) == BLOCK)
            i += BLOCK;
        while (i < count && static_cast<unsigned char>(expected[i]) != found[i])
            ++i;
        if (i > start) {
            damage.ranges.add(offset + start, i - start);
            regions.mark(offset + start, i - start, speed::MARK_DAMAGED);
            differing += i - start;
        }
    }
    damage.damaged_bytes += differing;
    return differing;
}

} // namespace check
