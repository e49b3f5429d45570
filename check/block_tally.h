// What each block of the file holds, counted as the file is read: intact
// (what the writer wrote there), overwritten (test data of another place),
// changed (its own data, some bytes of it wrong) or lost (anything else:
// one byte repeated where the writer wrote otherwise, bytes that match
// nothing, unreadable, missing). Blocks are counted from the file's start;
// the last may be shorter. Stretches holding another place's data are kept
// as ranges.
#pragma once

#include <cstdint>
#include <vector>

namespace check {

inline constexpr std::uint32_t CLASS_BLOCK = 4096;

struct BlockClasses {
    std::uint64_t intact = 0;
    std::uint64_t overwritten = 0;
    std::uint64_t changed = 0;
    std::uint64_t lost = 0;
    // Of the lost bytes, those of blocks an earlier run left: well-formed
    // marks of another tag.
    std::uint64_t stale = 0;
};

// A stretch of the file holding the data written for another offset.
struct DisplacedRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // How far the data stands from its place: positive when later.
    std::int64_t displacement = 0;

    std::uint64_t end() const { return offset + length; }
    std::uint64_t written_for() const { return offset - static_cast<std::uint64_t>(displacement); }
};

// A part of one block, compared: how many of its bytes equal what belongs
// there, and how many equal what belongs `displacement` bytes earlier (0
// when no other place was tried).
struct ComparedPart {
    std::uint64_t length = 0;
    std::uint64_t equal = 0;
    std::uint64_t displaced_equal = 0;
    std::int64_t displacement = 0;
    // Bytes of blocks whose marks name another run.
    std::uint64_t stale = 0;
};

class BlockTally {
public:
    // Overwritten blocks of one displacement with no more than `joining_gap`
    // bytes of intact ones between them are one range: a fill of one byte
    // looks intact wherever it was written.
    // With `named_block`, a fill whose blocks of that size name their place:
    // one such block found whole at another's place makes its block
    // overwritten, whatever else it holds.
    explicit BlockTally(std::uint64_t joining_gap, std::uint64_t named_block = 0)
        : joining_gap_(joining_gap), named_block_(named_block)
    {
    }

    // The next bytes, in order from the file's start: intact, compared
    // (within one block), or lost.
    void add_intact(std::uint64_t length);
    void add_compared(const ComparedPart& part);
    void add_lost(std::uint64_t length);
    // Counts the last block, however short.
    void finish();

    const BlockClasses& classes() const { return classes_; }
    // The bytes counted so far, the block in progress included.
    std::uint64_t position() const { return counted_ + block_.length; }
    // Where the first block that is not intact starts; the end of what was
    // counted when every block is.
    std::uint64_t first_not_intact() const;
    const std::vector<DisplacedRange>& displaced() const { return displaced_; }
    // The range that starts at `block` starts at `offset` before it, with
    // the bytes between; nothing changes when no range starts there, or
    // when that would reach into the range before.
    void move_range_start(std::uint64_t block, std::uint64_t offset);

private:
    // The block being counted.
    struct Block {
        std::uint64_t length = 0;
        std::uint64_t equal = 0;
        // Per displacement met in it (a block lies across two sections at
        // most, each tried on its own).
        std::uint64_t displaced_equal[2] = {0, 0};
        std::int64_t displacement[2] = {0, 0};
        int displacements = 0;
        std::uint64_t stale = 0;
    };

    void add_to_block(const ComparedPart& part);
    void close_block();
    void note_overwritten(std::uint64_t offset, std::uint64_t length, std::int64_t displacement);

    std::uint64_t joining_gap_;
    std::uint64_t named_block_;
    BlockClasses classes_;
    std::uint64_t counted_ = 0;
    Block block_;
    std::uint64_t first_not_intact_ = UINT64_MAX;
    std::vector<DisplacedRange> displaced_;
    // The last range may still grow over the intact blocks after it.
    bool range_open_ = false;
};

} // namespace check
