// Counts each block of the file by class as the sections come, and finds
// where the data of a damaged stretch was written: at the places the
// checkpoints in it name (a section's checkpoint may show where the section
// before it came from too, so a damaged section's count waits for the
// next one), or where the stretch before it came from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "check/block_tally.h"
#include "check/expected_range.h"
#include "check/range_list.h"
#include "generate/checkpoint.h"

namespace check {

// A section as read, for its blocks to be counted.
struct ReadSection {
    std::uint64_t start = 0;
    // What belongs there, and what was found: `got` bytes, of which the
    // `unreadable` ranges (from the section's start) could not be read.
    const char* expected = nullptr;
    const unsigned char* found = nullptr;
    std::uint32_t got = 0;
    const std::vector<ByteRange>* unreadable = nullptr;
    // Bytes of the section the file lacks after `got`.
    std::uint32_t missing = 0;
    // Whether any byte read differs, or any could not be read.
    bool differs = false;
};

class BlockClassifier {
public:
    // Ready for a file of `layout`; false when there is no memory. With a
    // `part_size`, the file is one of a set whose files but the last have
    // that size: data of the others found in it is named by its place in
    // the set, its displacement counted in the set's offsets.
    bool begin(const format::FileLayout& layout, std::uint64_t part_size = 0);

    void add_section(const ReadSection& section);
    // Bytes of the file that were never read.
    void add_lost(std::uint64_t length);
    // Counts the blocks still waiting and the last one.
    void finish();

    std::uint64_t position() const;
    const BlockTally& tally() const { return tally_; }

private:
    // A damaged section whose count waits for the section after it.
    struct Piece {
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        bool readable = true;
        ComparedPart compared;
    };
    struct Pending {
        bool waiting = false;
        std::uint64_t start = 0;
        std::vector<unsigned char> found;
        std::vector<Piece> pieces;
        std::vector<std::int64_t> tried;
        std::uint32_t missing = 0;
    };

    // What `got` bytes written at `first` (this file's offsets, before its
    // start or past its end when they belong to another file of the set)
    // should be, within one file: null when none of them is of the set,
    // else the model of bytes [seen_from, seen_to) of them.
    struct Seen {
        std::uint32_t from = 0;
        std::uint32_t to = 0;
    };
    const char* model_at(std::int64_t first, std::uint32_t got, Seen& seen);
    std::uint64_t part_bytes(std::uint64_t number) const;
    ExpectedRange* other_part(std::uint64_t number);

    std::vector<Piece> pieces_of(const ReadSection& section) const;
    // The displacements the checkpoints in and just before the section
    // show, or its blocks' marks.
    std::vector<std::int64_t> sighted(const ReadSection& section) const;
    std::vector<std::int64_t> named_by_marks(const ReadSection& section) const;
    void count_stale(const ReadSection& section, std::vector<Piece>& pieces) const;
    template <typename Visit>
    void for_each_mark(const ReadSection& section, Visit visit) const;
    void compare_displaced(std::uint64_t start, const unsigned char* found, std::uint32_t got,
                           std::int64_t displacement, std::vector<Piece>& pieces);
    void flush_pending();
    void keep_tail(const ReadSection& section);
    // Where, before the piece at `index` of the waiting section, the data
    // of `displacement` bytes earlier begins: back to the first byte that
    // is not that place's.
    std::uint64_t start_of_displaced(std::size_t index, std::int64_t displacement);
    void note_range_starts();

    format::FileLayout layout_;
    // Whether the fill's blocks carry marks that name their place.
    bool marked_ = false;
    BlockTally tally_{0};
    ExpectedRange elsewhere_;
    std::uint64_t part_size_ = 0;
    // The model of the other file of the set last met, and its number.
    ExpectedRange other_part_;
    std::uint64_t other_number_ = UINT64_MAX;
    Pending pending_;
    // The last bytes of the section before, where a checkpoint that lies
    // across two sections starts.
    std::array<unsigned char, format::CHECKPOINT_RECORD_MAX> tail_{};
    std::size_t tail_length_ = 0;
    // Where the last stretch out of place came from: tried on the next.
    std::int64_t last_displacement_ = 0;
    // Stretches out of place begin within a block, not at its start: the
    // block where one was found to begin, and the byte.
    struct RangeStart {
        std::uint64_t block = 0;
        std::uint64_t offset = 0;
    };
    std::vector<RangeStart> range_starts_;
};

} // namespace check
