/*
 * Gathers classified bytes into blocks of CLASS_BLOCK and gives each full block one class: intact,
 * overwritten, changed or lost. Overwritten blocks are also recorded as displaced ranges, which
 * are joined while they agree. Callers feed bytes in file order, and counted_ is the file offset
 * of the block being filled.
 */
#include "check/block_tally.h"

#include <algorithm>
#include <iterator>

namespace check {

void BlockTally::add_intact(std::uint64_t length)
{
    // Whole blocks of intact bytes are counted at once.
    while (length > 0) {
        // The shortcut applies only when no partial block is open. Example: 2.5 blocks of intact
        // bytes into an empty block counts two blocks at once, and the last half goes into block_.
        if (block_.length == 0 && length >= CLASS_BLOCK) {
            const std::uint64_t whole = length / CLASS_BLOCK * CLASS_BLOCK;
            classes_.intact += whole;
            counted_ += whole;
            length -= whole;
            continue;
        }
        const std::uint64_t part = std::min(length, CLASS_BLOCK - block_.length);
        add_to_block({part, part, 0, 0});
        length -= part;
    }
}

void BlockTally::add_compared(const ComparedPart& part)
{
    add_to_block(part);
}

void BlockTally::add_lost(std::uint64_t length)
{
    // Whole blocks of lost bytes too: a file may fall short of its size by
    // more than could be counted a block at a time.
    while (length > 0) {
        if (block_.length == 0 && length >= CLASS_BLOCK) {
            const std::uint64_t whole = length / CLASS_BLOCK * CLASS_BLOCK;
            if (first_not_intact_ == UINT64_MAX)
                first_not_intact_ = counted_;
            classes_.lost += whole;
            counted_ += whole;
            // Lost whole blocks close the open displaced range, so overwritten blocks on either
            // side are never joined across them.
            range_open_ = false;
            length -= whole;
            continue;
        }
        const std::uint64_t part = std::min(length, CLASS_BLOCK - block_.length);
        add_to_block({part, 0, 0, 0});
        length -= part;
    }
}

void BlockTally::finish()
{
    if (block_.length > 0)
        close_block();
}

std::uint64_t BlockTally::first_not_intact() const
{
    return first_not_intact_ != UINT64_MAX ? first_not_intact_ : counted_;
}

void BlockTally::add_to_block(const ComparedPart& part)
{
    // Only two displacements are tracked per block, and a third one's bytes are dropped. The block
    // closes when its length reaches exactly CLASS_BLOCK, so callers must split parts at block
    // ends.
    block_.length += part.length;
    block_.equal += part.equal;
    block_.stale += part.stale;
    if (part.displaced_equal > 0) {
        int slot = 0;
        while (slot < block_.displacements && block_.displacement[slot] != part.displacement)
            ++slot;
        if (slot == block_.displacements && slot < 2) {
            block_.displacement[slot] = part.displacement;
            ++block_.displacements;
        }
        if (slot < 2)
            block_.displaced_equal[slot] += part.displaced_equal;
    }
    if (block_.length == CLASS_BLOCK)
        close_block();
}

void BlockTally::close_block()
{
    const std::uint64_t start = counted_;
    const std::uint64_t length = block_.length;
    // The tests run in order: all bytes equal is intact; a best displacement matching at least
    // named_block_ bytes, or more than half the block and more than the expected bytes, is
    // overwritten; more than half equal is changed; anything else is lost. For a 1000-byte block,
    // 300 equal and 600 displaced is overwritten, 600 equal is changed, and 400 of each is lost.
    const int best = block_.displaced_equal[1] > block_.displaced_equal[0] ? 1 : 0;
    const std::uint64_t displaced_equal = block_.displaced_equal[best];
    const bool named_elsewhere = named_block_ > 0 && displaced_equal >= named_block_;
    if (block_.equal == length) {
        classes_.intact += length;
    } else if (named_elsewhere || (displaced_equal * 2 > length && displaced_equal > block_.equal)) {
        classes_.overwritten += length;
        note_overwritten(start, length, block_.displacement[best]);
    } else if (block_.equal * 2 > length) {
        classes_.changed += length;
        range_open_ = false;
    } else {
        classes_.lost += length;
        classes_.stale += std::min(block_.stale, length);
        range_open_ = false;
    }
    if (block_.equal != length && first_not_intact_ == UINT64_MAX)
        first_not_intact_ = start;
    counted_ += length;
    block_ = Block{};
}

void BlockTally::move_range_start(std::uint64_t block, std::uint64_t offset)
{
    // Only the range starting exactly at `block` moves, and only back to an earlier `offset` that
    // the previous range does not reach. Example: a range of 4096 bytes at 8192, moved to 8000,
    // becomes 4288 bytes at 8000.
    const auto range = std::lower_bound(displaced_.begin(), displaced_.end(), block,
                                        [](const DisplacedRange& r, std::uint64_t at) { return r.offset < at; });
    if (range == displaced_.end() || range->offset != block || offset >= block)
        return;
    if (range != displaced_.begin() && std::prev(range)->end() > offset)
        return;
    range->length += block - offset;
    range->offset = offset;
}

void BlockTally::note_overwritten(std::uint64_t offset, std::uint64_t length, std::int64_t displacement)
{
    // A block joins the last range only while that range is open, has the same displacement, and
    // lies at most joining_gap_ bytes away. Intact blocks leave the range open, so the gap spans
    // them.
    if (range_open_ && !displaced_.empty()) {
        DisplacedRange& last = displaced_.back();
        if (last.displacement == displacement && offset - last.end() <= joining_gap_) {
            last.length = offset + length - last.offset;
            return;
        }
    }
    displaced_.push_back({offset, length, displacement});
    range_open_ = true;
}

} // namespace check
