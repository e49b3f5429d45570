// The check's reading and accounting through its seam: a source of bytes
// that fails where the test says, or ends early as a file cut while it is
// read. The report's numbers are held against the test model of the file.
#include "check/verify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/expected_file.h"

using namespace check;

namespace {

constexpr std::uint64_t SECTION = 1000000;

// A file in memory. Reads that touch [fail_from, fail_to) fail; after
// `cut_at` bytes it ends, whatever size it was opened with.
class MemorySource : public ByteSource {
public:
    MemorySource(std::string bytes, std::uint64_t fail_from, std::uint64_t fail_to, std::uint64_t cut_at)
        : bytes_(std::move(bytes)), fail_from_(fail_from), fail_to_(fail_to), cut_at_(cut_at), buffer_(SECTION)
    {
    }

    const unsigned char* next(std::uint32_t length, std::uint32_t& got) override
    {
        if (!read_at(position_, buffer_.data(), length, got))
            return nullptr;
        position_ += got;
        return buffer_.data();
    }

    bool read_at(std::uint64_t offset, unsigned char* data, std::uint32_t length, std::uint32_t& got) override
    {
        if (offset < fail_to_ && offset + length > fail_from_)
            return false;
        const std::uint64_t end = std::min<std::uint64_t>(cut_at_, bytes_.size());
        got = static_cast<std::uint32_t>(offset >= end ? 0 : std::min<std::uint64_t>(length, end - offset));
        std::memcpy(data, bytes_.data() + offset, got);
        return true;
    }

    bool resume_at(std::uint64_t offset) override
    {
        position_ = offset;
        return true;
    }

    const char* failure() const override { return "Input/output error"; }

private:
    std::string bytes_;
    std::uint64_t fail_from_;
    std::uint64_t fail_to_;
    std::uint64_t cut_at_;
    std::vector<unsigned char> buffer_;
    std::uint64_t position_ = 0;
};

ExpectedFile alphabet_file(std::uint64_t size)
{
    ExpectedFile expected;
    expected.layout.fill_mode = format::FILL_ALPHABET;
    expected.layout.file_size = size;
    return expected;
}

struct SourceCase {
    const char* name;
    std::uint64_t fail_from;
    std::uint64_t fail_to;
    std::uint64_t cut_at;
    // A byte changed after the failure: the check must go on to find it.
    std::uint64_t changed_at;
    std::vector<check::ByteRange> unreadable;
    std::vector<check::ByteRange> damaged;
    std::uint64_t damaged_sections;
    std::uint64_t read_end;
    bool size_changed;
};

TEST(VerifyFile, ReadsAroundWhatFailsAndStopsWhereTheFileEnds)
{
    const std::uint64_t size = 5 * SECTION;
    const std::uint64_t none = UINT64_MAX;
    const SourceCase cases[] = {
        // Unreadable from 2,500,000 to 2,510,000: bounded to the 4 KiB
        // pieces that fail, and the byte changed at 4,000,000 still found.
        {"failure inside a section", 2500000, 2510000, none, 4000000, {{610 * 4096, 3 * 4096}}, {{4000000, 1}},
         2, size, false},
        // One failing piece holds the end of a section and the start of the
        // next: both sections are read around it, and the range is one.
        {"failure across a section start", 2999000, 3001000, none, none, {{732 * 4096, 4096}}, {}, 2, size, false},
        {"failure at the end", size - 10, size, none, none, {{1220 * 4096, size - 1220 * 4096}}, {}, 1, size, false},
        // Cut while read: the end is where reading ended, and the rest is
        // missing, not unreadable.
        {"cut while read", none, none, 3500000, none, {}, {{3500000, 1500000}}, 2, 3500000, true},
    };
    const FillChoice letters{FillKind::alphabet, 10000, 0, true};
    for (const SourceCase& c : cases) {
        std::string bytes = expected_file(size, letters);
        if (c.changed_at != none)
            bytes[c.changed_at] = '#';
        MemorySource source(bytes, c.fail_from == none ? 0 : c.fail_from, c.fail_to == none ? 0 : c.fail_to,
                            c.cut_at);
        const VerifyResult result = verify_file(source, size, alphabet_file(size), {});

        SCOPED_TRACE(c.name);
        EXPECT_EQ(result.damage.unreadable.first(), c.unreadable);
        std::uint64_t unreadable_bytes = 0;
        for (const ByteRange& range : c.unreadable)
            unreadable_bytes += range.length;
        EXPECT_EQ(result.damage.unreadable.bytes(), unreadable_bytes);
        EXPECT_EQ(result.damage.ranges.first(), c.damaged);
        EXPECT_EQ(result.damage.damaged_sections, c.damaged_sections);
        EXPECT_EQ(result.read_end, c.read_end);
        EXPECT_EQ(result.size_changed, c.size_changed);
        EXPECT_EQ(result.bytes_read, std::min(c.cut_at, size) - unreadable_bytes);
        EXPECT_EQ(result.damage.has_difference, !c.damaged.empty());

        // The regions carry the same findings, at the same offsets, and
        // the time of every byte read.
        const std::vector<speed::Region> regions = result.regions.regions();
        ASSERT_EQ(regions.size(), speed::REGION_COUNT);
        EXPECT_EQ(regions.back().offset + regions.back().length, size);
        std::uint64_t timed = 0;
        for (const speed::Region& region : regions) {
            const auto touches = [&region](const std::vector<check::ByteRange>& ranges) {
                return std::any_of(ranges.begin(), ranges.end(), [&region](const ByteRange& range) {
                    return range.offset < region.offset + region.length && region.offset < range.end();
                });
            };
            EXPECT_EQ((region.marks & speed::MARK_DAMAGED) != 0, touches(c.damaged)) << "region at " << region.offset;
            EXPECT_EQ((region.marks & speed::MARK_UNREADABLE) != 0, touches(c.unreadable)) << "region at " << region.offset;
            timed += region.bytes;
        }
        EXPECT_EQ(timed, c.read_end);
    }
}

struct RangeCase {
    const char* name;
    std::vector<check::ByteRange> added;
    std::vector<check::ByteRange> kept;
    std::uint64_t count;
    std::uint64_t bytes;
};

TEST(RangeList, MergesWhatLiesCloseAndCountsWhatIsNotKept)
{
    const RangeCase cases[] = {
        {"touching", {{0, 10}, {10, 5}}, {{0, 15}}, 1, 15},
        {"overlapping", {{0, 10}, {5, 10}, {6, 2}}, {{0, 15}}, 1, 15},
        {"within the gap", {{0, 10}, {74, 1}}, {{0, 75}}, 1, 75},
        {"past the gap", {{0, 10}, {75, 1}}, {{0, 10}, {75, 1}}, 2, 11},
        {"more than kept", {{0, 1}, {100, 1}, {200, 1}, {300, 1}}, {{0, 1}, {100, 1}}, 4, 4},
        {"empty ranges ignored", {{0, 0}, {500, 0}}, {}, 0, 0},
    };
    for (const RangeCase& c : cases) {
        check::RangeList ranges(64, 2);
        for (const ByteRange& range : c.added)
            ranges.add(range.offset, range.length);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ranges.first(), c.kept);
        EXPECT_EQ(ranges.count(), c.count);
        EXPECT_EQ(ranges.bytes(), c.bytes);
    }
}

} // namespace
