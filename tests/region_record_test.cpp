// The region record: regions that split any size by bytes, time shared
// among them by bytes, marks where the bytes lie, and a stream's regions
// merged in pairs as it grows, with nothing lost in the merge.
#include "speed/region_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace speed;

namespace {

// The regions lie end to end from 0 to `size`, none more than a byte wider
// than another.
void expect_tiling(const std::vector<speed::Region>& regions, std::uint64_t size)
{
    // Walks the regions in order; each offset must equal the sum of the lengths before it, and
    // ASSERT_EQ ends only this helper at the first gap.
    std::uint64_t at = 0;
    std::uint64_t narrowest = UINT64_MAX;
    std::uint64_t widest = 0;
    for (const speed::Region& region : regions) {
        ASSERT_EQ(region.offset, at);
        at += region.length;
        narrowest = std::min(narrowest, region.length);
        widest = std::max(widest, region.length);
    }
    EXPECT_EQ(at, size);
    if (!regions.empty()) {
        // A split by bytes leaves widths differing by at most one: 257 bytes in 256 regions is one
        // region of 2 and 255 of 1.
        EXPECT_LE(widest - narrowest, 1u);
    }
}

TEST(RegionRecord, SplitsAnySizeIntoRegionsByBytes)
{
    // Below 256 bytes there is one region per byte; from 256 up, the count stays 256 and only the
    // widths grow.
    const struct {
        std::uint64_t size;
        std::size_t regions;
    } cases[] = {
        {0, 0},
        {1, 1},
        {255, 255},
        {256, 256},
        {257, 256},
        {5000000, 256},
        {1000000000007, 256},
        // Offsets times the count do not fit in 64 bits.
        {UINT64_MAX, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<speed::Region> regions = speed::RegionRecord::of_size(c.size).regions();
        EXPECT_EQ(regions.size(), c.regions);
        expect_tiling(regions, c.size);
    }
}

TEST(RegionRecord, SharesTimeAmongRegionsByBytes)
{
    // Regions of 10 bytes each.
    const struct {
        // Across four regions, bytes 5 to 35 take 0.1 s a byte. Region 0 gets 5 bytes and 0.5 s,
        // regions 1 and 2 get 10 bytes and 1 s, and region 3 gets 5 bytes and 0.5 s. Past the end,
        // 2550 to 2570 keeps only its 10 bytes inside and their 1 s share.
        const char* name;
        std::uint64_t offset;
        std::uint64_t length;
        double seconds;
        // Bytes and seconds of regions 0 to 3, and of the last.
        std::vector<std::uint64_t> bytes;
        std::vector<double> shares;
    } cases[] = {
        {"within one region", 2, 5, 1.0, {5, 0, 0, 0, 0}, {1.0, 0, 0, 0, 0}},
        {"across four", 5, 30, 3.0, {5, 10, 10, 5, 0}, {0.5, 1.0, 1.0, 0.5, 0}},
        {"past the end, the part outside left out", 2550, 20, 2.0, {0, 0, 0, 0, 10}, {0, 0, 0, 0, 1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        speed::RegionRecord record = speed::RegionRecord::of_size(2560);
        record.add_time(c.offset, c.length, c.seconds);
        const std::vector<speed::Region> regions = record.regions();
        const speed::Region picked[] = {regions[0], regions[1], regions[2], regions[3], regions.back()};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(picked[i].bytes, c.bytes[i]) << "region " << i;
            EXPECT_DOUBLE_EQ(picked[i].seconds, c.shares[i]) << "region " << i;
        }
    }
}

// A wait for bytes timed already, say for the disk to take them, slows
// their regions down without counting the bytes twice.
TEST(RegionRecord, AWaitAddsTimeButNoBytes)
{
    speed::RegionRecord record = speed::RegionRecord::of_size(2560);
    // The 1 s for bytes 0 to 20 goes 0.5 s each to regions 0 and 1. The 2 s wait over 10 to 30
    // gives region 1 another 1 s, making 1.5.
    record.add_time(0, 20, 1.0);
    record.add_wait(10, 20, 2.0);
    const std::vector<speed::Region> regions = record.regions();
    EXPECT_EQ(regions[0].bytes, 10u);
    EXPECT_DOUBLE_EQ(regions[0].seconds, 0.5);
    EXPECT_EQ(regions[1].bytes, 10u);
    EXPECT_DOUBLE_EQ(regions[1].seconds, 1.5);
    // Region 2 is reached only by the wait: it gains no bytes and does not count as timed.
    EXPECT_EQ(regions[2].bytes, 0u);
    EXPECT_FALSE(regions[2].timed());
}

TEST(RegionRecord, MarksTheRegionsTheBytesTouch)
{
    // Offset 25 falls in region 2 (20 to 30), and 19 and 20 straddle regions 1 and 2. A range
    // starting at the end, or one with no length, marks nothing; one running past the end marks
    // only the last region.
    const struct {
        std::uint64_t offset;
        std::uint64_t length;
        std::vector<std::size_t> marked;
    } cases[] = {
        {25, 1, {2}},
        {19, 2, {1, 2}},
        {0, 2560, {}},
        {2559, 100, {255}},
        {2560, 10, {}},
        {30, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        speed::RegionRecord record = speed::RegionRecord::of_size(2560);
        record.mark(c.offset, c.length, speed::MARK_UNREADABLE);
        const std::vector<speed::Region> regions = record.regions();
        std::vector<std::size_t> marked;
        for (std::size_t i = 0; i < regions.size(); ++i)
            if (regions[i].marks != 0)
                marked.push_back(i);
        // Marking the whole size marks every region, so that case is checked by count.
        if (c.length == 2560) {
            EXPECT_EQ(marked.size(), regions.size());
        } else {
            EXPECT_EQ(marked, c.marked);
        }
    }
}

TEST(RegionRecord, MergesAStreamsRegionsInPairsAsItGrows)
{
    const struct {
        const char* name;
        std::uint64_t end;
        std::uint64_t width;
    } cases[] = {
        {"within the first regions", 1000, 10},
        {"exactly the first regions", 2560, 10},
        {"one byte more", 2561, 20},
        {"grown many times", 1000003, 5120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A stream starts with regions 10 bytes wide; once bytes pass 256 regions, 2,560 bytes,
        // neighbours merge in pairs and the width doubles. For 1,000,003 bytes the width doubles
        // nine times to 5,120, since 256 × 2,560 = 655,360 falls short and 256 × 5,120 = 1,310,720
        // does not.
        speed::RegionRecord record = speed::RegionRecord::of_stream(10);
        // Reads of 7 bytes at 1,000 bytes a second, and marks at 123 and
        // at the end.
        for (std::uint64_t at = 0; at < c.end; at += 7) {
            const std::uint64_t length = std::min<std::uint64_t>(7, c.end - at);
            record.add_time(at, length, static_cast<double>(length) / 1000);
        }
        record.mark(123, 1, speed::MARK_DAMAGED);
        record.mark(c.end - 1, 1, speed::MARK_MISPLACED);
        record.end_at(c.end);

        const std::vector<speed::Region> regions = record.regions();
        // The last region may be cut at the end, so only the others are checked for even widths,
        // and the last must reach `end` exactly.
        expect_tiling(std::vector<speed::Region>(regions.begin(), regions.end() - 1), regions.back().offset);
        EXPECT_EQ(regions.front().length, c.width);
        EXPECT_LE(regions.size(), speed::REGION_COUNT);
        // After a merge, more than half of the 256 regions stay in use.
        EXPECT_GT(regions.size(), c.end > 2560 ? speed::REGION_COUNT / 2 : 0);
        EXPECT_EQ(regions.back().offset + regions.back().length, c.end);
        std::uint64_t bytes = 0;
        double seconds = 0;
        for (const speed::Region& region : regions) {
            bytes += region.bytes;
            seconds += region.seconds;
            // Every read runs at 1,000 bytes a second, so a merged region must keep exactly that
            // rate.
            EXPECT_NEAR(region.bytes_per_second(), 1000.0, 1e-6) << "region at " << region.offset;
            const bool holds_123 = region.offset <= 123 && 123 < region.offset + region.length;
            EXPECT_EQ((region.marks & speed::MARK_DAMAGED) != 0, holds_123) << "region at " << region.offset;
            EXPECT_EQ((region.marks & speed::MARK_MISPLACED) != 0, &region == &regions.back());
        }
        // Merging loses nothing: the bytes add up to `end`, and the seconds to `end` / 1,000.
        EXPECT_EQ(bytes, c.end);
        EXPECT_NEAR(seconds, static_cast<double>(c.end) / 1000, 1e-6);
    }
}

} // namespace
