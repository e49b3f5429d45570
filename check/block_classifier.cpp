/*
 * Sorts a checked file's bytes into classes, block by block, as sections arrive in file order, and
 * tries to find where out-of-place data was written from. Each damaged section is split into
 * pieces at block ends and at the edges of unreadable ranges. Each piece is compared with its own
 * expected bytes, then with the bytes found at each candidate displacement: the last one that
 * explained data, then those the section's checkpoints or block marks name. The section then waits
 * in pending_ until the next section or lost stretch arrives, so the next section's sightings can
 * be tried on it too. Flushing feeds the pieces to tally_ in file order, and finish moves the
 * starts of displaced ranges back to the first byte that matches their source.
 */
#include "check/block_classifier.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "check/byte_compare.h"
#include "check/sightings.h"
#include "generate/fills.h"
#include "generate/random_fill.h"

namespace check {

namespace {

// Other places a damaged section's data is tried as coming from.
constexpr std::size_t MOST_CANDIDATES = 4;

// Bytes from `offset` to the end of its class block, from 1 to CLASS_BLOCK. An offset on a block's
// start gives a whole block, never zero, so a loop that steps by it always advances.
std::uint32_t to_block_end(std::uint64_t offset)
{
    return CLASS_BLOCK - static_cast<std::uint32_t>(offset % CLASS_BLOCK);
}

// Zero is skipped because it is the section's own place, which has already been compared.
// Duplicates are skipped and the list stops at MOST_CANDIDATES, so the first ones added win.
void add_candidate(std::vector<std::int64_t>& candidates, std::int64_t displacement)
{
    if (displacement != 0 && candidates.size() < MOST_CANDIDATES &&
        std::find(candidates.begin(), candidates.end(), displacement) == candidates.end())
        candidates.push_back(displacement);
}

} // namespace

// The tally's named-block size is RANDOM_BLOCK_BYTES only for fills with block marks, and zero
// otherwise. With a section size of zero the own-file model is not prepared, so begin cannot fail
// then.
bool BlockClassifier::begin(const format::FileLayout& layout, std::uint64_t part_size)
{
    layout_ = layout;
    part_size_ = part_size;
    // Overwritten blocks a section or less apart, intact ones between them,
    // are one stretch: a fill of one byte shows another place's data only
    // at its checkpoints.
    marked_ = format::fill_of(layout.fill_mode).settings_shown == format::SettingsShown::by_block_marks;
    tally_ = BlockTally(layout.section_size, marked_ ? format::RANDOM_BLOCK_BYTES : 0);
    return layout.section_size == 0 || elsewhere_.begin(layout);
}

// The waiting section's bytes, found and missing, are not in the tally yet, so they are added here
// to report how far classification has got.
std::uint64_t BlockClassifier::position() const
{
    return tally_.position() + (pending_.waiting ? pending_.found.size() + pending_.missing : 0);
}

void BlockClassifier::add_section(const ReadSection& section)
{
    std::vector<Piece> pieces;
    std::vector<std::int64_t> found_here;
    std::vector<std::int64_t> candidates;
    if (section.differs) {
        pieces = pieces_of(section);
        if (marked_)
            count_stale(section, pieces);
        found_here = sighted(section);
        // The last displacement goes in first, so it keeps its place when the section names more
        // than MOST_CANDIDATES others.
        add_candidate(candidates, last_displacement_);
        for (const std::int64_t displacement : found_here)
            add_candidate(candidates, displacement);
        for (const std::int64_t displacement : candidates)
            compare_displaced(section.start, section.found, section.got, displacement, pieces);
    }
    // A checkpoint in this section can name where the data just before it came from. So
    // displacements sighted here that the waiting section was not tried with are tried on it now.
    // It is then counted, ahead of this section, which keeps the tally in file order.
    if (pending_.waiting) {
        for (const std::int64_t displacement : found_here)
            if (std::find(pending_.tried.begin(), pending_.tried.end(), displacement) == pending_.tried.end())
                compare_displaced(pending_.start, pending_.found.data(),
                                  static_cast<std::uint32_t>(pending_.found.size()), displacement, pending_.pieces);
        flush_pending();
    }
    if (section.differs) {
        pending_.waiting = true;
        pending_.start = section.start;
        pending_.found.assign(section.found, section.found + section.got);
        pending_.pieces = std::move(pieces);
        pending_.tried = std::move(candidates);
        pending_.missing = section.missing;
        // The last piece whose displaced bytes beat both its expected bytes and half its length
        // sets the displacement tried first on the next section.
        for (const Piece& piece : pending_.pieces) {
            const ComparedPart& part = piece.compared;
            if (part.displaced_equal > part.equal && part.displaced_equal * 2 > part.length)
                last_displacement_ = part.displacement;
        }
    } else {
        // An undamaged section goes straight to the tally. Nothing waits on it, because there is
        // nothing left to find.
        tally_.add_intact(section.got);
        tally_.add_lost(section.missing);
    }
    // The tail is kept after every section, damaged or not, for the next section's seam search.
    keep_tail(section);
}

void BlockClassifier::add_lost(std::uint64_t length)
{
    // Flushing first counts the waiting section before the lost bytes that follow it.
    flush_pending();
    tally_.add_lost(length);
}

void BlockClassifier::finish()
{
    flush_pending();
    tally_.finish();
    // Range starts are moved only after the tally has closed its last block, because
    // move_range_start looks for ranges that close_block records.
    for (const RangeStart& start : range_starts_)
        tally_.move_range_start(start.block, start.offset);
}

namespace {

bool displaced_better(const ComparedPart& part)
{
    // A displacement explains a piece when it matches more bytes than the expected data does and
    // more than half the piece. For a 100-byte piece, 60 displaced-equal bytes against 30 equal
    // qualifies; 50 does not.
    return part.displaced_equal > part.equal && part.displaced_equal * 2 > part.length;
}

} // namespace

// Records a start wherever a winning displacement differs from the previous piece's, with zero
// standing for none. A section's first winning piece therefore always counts as a beginning. The
// block recorded is that piece's class-block start, in file offsets.
void BlockClassifier::note_range_starts()
{
    std::int64_t before = 0;
    for (std::size_t i = 0; i < pending_.pieces.size(); ++i) {
        const ComparedPart& part = pending_.pieces[i].compared;
        const std::int64_t displacement = displaced_better(part) ? part.displacement : 0;
        if (displacement != 0 && displacement != before) {
            const std::uint64_t offset = pending_.start + pending_.pieces[i].from;
            range_starts_.push_back({offset / CLASS_BLOCK * CLASS_BLOCK, start_of_displaced(i, displacement)});
        }
        before = displacement;
    }
}

std::uint64_t BlockClassifier::start_of_displaced(std::size_t index, std::int64_t displacement)
{
    const std::uint32_t until = pending_.pieces[index].from;
    Seen seen;
    // The model covers bytes [0, until) of the section as they stand at the source. The walk back
    // stops at the first mismatch, at the section's start, or at once when the model does not
    // reach `until`, in which case the piece's own start is returned.
    const char* model = model_at(static_cast<std::int64_t>(pending_.start) - displacement, until, seen);
    std::uint32_t start = until;
    while (model != nullptr && seen.to == until && start > seen.from &&
           static_cast<unsigned char>(model[start - 1 - seen.from]) == pending_.found[start - 1])
        --start;
    return pending_.start + start;
}

std::vector<BlockClassifier::Piece> BlockClassifier::pieces_of(const ReadSection& section) const
{
    // Pieces never cross a class-block end or an edge of an unreadable range, so each piece is
    // wholly readable or wholly not. Unreadable ranges are taken in order, and unreadable pieces
    // keep zero equal bytes. Example: a section starting 100 bytes before a block end, with
    // unreadable range [40, 60), gives [0,40), [40,60), [60,100), then block-sized pieces.
    std::vector<Piece> pieces;
    const std::vector<ByteRange>& unreadable = *section.unreadable;
    std::size_t next_unreadable = 0;
    for (std::uint32_t at = 0; at < section.got;) {
        Piece piece{at, std::min(section.got, at + to_block_end(section.start + at)), true, {}};
        if (next_unreadable < unreadable.size()) {
            const ByteRange& range = unreadable[next_unreadable];
            if (at >= range.offset) {
                piece.readable = false;
                piece.to = std::min<std::uint32_t>(piece.to, static_cast<std::uint32_t>(range.end()));
                if (piece.to == range.end())
                    ++next_unreadable;
            } else {
                piece.to = std::min<std::uint32_t>(piece.to, static_cast<std::uint32_t>(range.offset));
            }
        }
        piece.compared.length = piece.to - piece.from;
        if (piece.readable)
            piece.compared.equal = piece.compared.length - differing_bytes(section.expected + piece.from,
                                                                             section.found + piece.from,
                                                                             piece.compared.length);
        pieces.push_back(piece);
        at = piece.to;
    }
    return pieces;
}

std::vector<std::int64_t> BlockClassifier::sighted(const ReadSection& section) const
{
    if (marked_)
        return named_by_marks(section);
    std::vector<std::int64_t> displacements;
    // Without checkpoints, an unmarked fill names no other place.
    if (!layout_.checkpoints)
        return displacements;
    const auto start = static_cast<std::int64_t>(section.start);
    for (const Sighting& sighting : find_checkpoints(section.found, section.got, start, layout_.section_size))
        displacements.push_back(sighting.displacement());
    // A checkpoint that starts in the section before and ends in this one.
    std::array<unsigned char, 2 * format::CHECKPOINT_RECORD_MAX> seam{};
    // The seam holds the previous section's kept tail, followed by up to CHECKPOINT_RECORD_MAX
    // bytes of this section. Only sightings that start in the tail are kept, since those starting
    // here were found above.
    const std::size_t head = std::min<std::size_t>(section.got, format::CHECKPOINT_RECORD_MAX);
    std::memcpy(seam.data(), tail_.data(), tail_length_);
    std::memcpy(seam.data() + tail_length_, section.found, head);
    const std::int64_t seam_start = start - static_cast<std::int64_t>(tail_length_);
    for (const Sighting& sighting : find_checkpoints(seam.data(), tail_length_ + head, seam_start, layout_.section_size))
        if (sighting.at < start && sighting.at >= seam_start)
            displacements.push_back(sighting.displacement());
    return displacements;
}

// The places the marks of the run's blocks in the section name, the most
// named first.
std::vector<std::int64_t> BlockClassifier::named_by_marks(const ReadSection& section) const
{
    std::map<std::int64_t, std::uint64_t> named;
    for_each_mark(section, [&](std::uint64_t block, const format::BlockMark& mark) {
        // Outside a set, only marks of this file at or after its start count. In a set, any mark
        // with the run's tag counts, since the data may come from another file.
        const bool own_file = mark.file_number == layout_.file_number && mark.set_offset >= layout_.file_start;
        if (mark.tag != layout_.tag || (part_size_ == 0 && !own_file))
            return;
        // The block's start in set offsets, minus the set offset its mark records. A block at 3·B
        // that carries the mark written at B gives 2·B.
        const std::int64_t displacement =
            static_cast<std::int64_t>(layout_.file_start + block * format::RANDOM_BLOCK_BYTES) -
            static_cast<std::int64_t>(mark.set_offset);
        if (displacement != 0)
            ++named[displacement];
    });
    std::vector<std::pair<std::uint64_t, std::int64_t>> by_count;
    for (const auto& [displacement, count] : named)
        by_count.emplace_back(count, displacement);
    // The pairs are sorted from the highest count down; among equal counts, the larger
    // displacement comes first.
    std::sort(by_count.rbegin(), by_count.rend());
    std::vector<std::int64_t> displacements;
    for (const auto& [count, displacement] : by_count)
        displacements.push_back(displacement);
    return displacements;
}

// Blocks whose marks name another run: an earlier run's data, left where
// this one's should be.
void BlockClassifier::count_stale(const ReadSection& section, std::vector<Piece>& pieces) const
{
    // Marks arrive in file order, so the piece index only moves forward. Each mark of another run
    // adds a whole RANDOM_BLOCK_BYTES to the stale count of the piece holding that mark.
    std::size_t piece = 0;
    for_each_mark(section, [&](std::uint64_t block, const format::BlockMark& mark) {
        if (mark.tag == layout_.tag)
            return;
        const auto at = static_cast<std::uint32_t>(format::mark_file_offset(block) - section.start);
        while (piece < pieces.size() && pieces[piece].to <= at)
            ++piece;
        if (piece < pieces.size())
            pieces[piece].compared.stale += format::RANDOM_BLOCK_BYTES;
    });
}

template <typename Visit>
void BlockClassifier::for_each_mark(const ReadSection& section, Visit visit) const
{
    // Only blocks whose marks lie within the bytes got are visited, and of those only the ones
    // read_mark accepts.
    const format::MarkedBlocks blocks = format::marks_within(section.start, section.got);
    for (std::uint64_t block = blocks.first; block < blocks.first + blocks.count; ++block) {
        const auto at = static_cast<std::size_t>(format::mark_file_offset(block) - section.start);
        if (const std::optional<format::BlockMark> mark =
                format::read_mark(reinterpret_cast<const char*>(section.found + at)))
            visit(block, *mark);
    }
}

// The bytes file `number` of the set holds: its share of the set, or a
// whole part when the set went on until the volume was full.
std::uint64_t BlockClassifier::part_bytes(std::uint64_t number) const
{
    // Example: with part_size 100 and set_size 250, file 2 holds 50 bytes and file 3 holds none.
    const std::uint64_t start = number * part_size_;
    if (layout_.set_size == 0)
        return part_size_;
    return layout_.set_size > start ? std::min(part_size_, layout_.set_size - start) : 0;
}

// Only one other file's model is kept, and a new number rebuilds it with a section size fitted to
// that file. Numbers that do not fit file_number, and files holding no bytes, give null.
ExpectedRange* BlockClassifier::other_part(std::uint64_t number)
{
    if (number == other_number_)
        return &other_part_;
    const std::uint64_t size = part_bytes(number);
    if (size == 0 || number > UINT32_MAX)
        return nullptr;
    format::FileLayout layout = layout_;
    layout.file_number = static_cast<std::uint32_t>(number);
    layout.file_start = number * part_size_;
    layout.file_size = size;
    layout.section_size = format::sections_for(size).section_size;
    // Cleared before begin, so a failed build is never taken for a cached file.
    other_number_ = UINT64_MAX;
    if (!other_part_.begin(layout))
        return nullptr;
    other_number_ = number;
    return &other_part_;
}

// In a set, offsets before this file's start or past its end map to the file that holds them, and
// the span is clipped to that file. Example: part_size 100, this is file 1, first is -30 and got
// is 50. Set offset 70 lies in file 0, so the model is file 0's [70,100) and seen is {0,30}.
// Outside a set, a negative first is clipped at zero, so seen.from can be above zero.
const char* BlockClassifier::model_at(std::int64_t first, std::uint32_t got, Seen& seen)
{
    ExpectedRange* range = &elsewhere_;
    std::uint64_t file_size = layout_.file_size;
    std::int64_t origin = first;
    const std::int64_t set_offset = static_cast<std::int64_t>(layout_.file_start) + first;
    const std::uint64_t number = part_size_ > 0 && set_offset >= 0 ? static_cast<std::uint64_t>(set_offset) / part_size_
                                                                    : layout_.file_number;
    if (number != layout_.file_number) {
        range = other_part(number);
        if (range == nullptr)
            return nullptr;
        file_size = part_bytes(number);
        origin = set_offset - static_cast<std::int64_t>(number * part_size_);
    }
    const std::int64_t model_end = file_size > INT64_MAX ? INT64_MAX : static_cast<std::int64_t>(file_size);
    const std::int64_t from = std::max<std::int64_t>(origin, 0);
    const std::int64_t to = std::min<std::int64_t>(origin + got, model_end);
    if (to <= from)
        return nullptr;
    seen = {static_cast<std::uint32_t>(from - origin), static_cast<std::uint32_t>(to - origin)};
    return range->at(static_cast<std::uint64_t>(from), static_cast<std::uint32_t>(to - from));
}

// Holds the pieces against what belongs `displacement` bytes before them,
// keeping for each the place that explains most of it.
void BlockClassifier::compare_displaced(std::uint64_t start, const unsigned char* found, std::uint32_t got,
                                        std::int64_t displacement, std::vector<Piece>& pieces)
{
    // In a set the bytes may have come from the ends of two files, each
    // modelled on its own.
    const std::int64_t first = static_cast<std::int64_t>(start) - displacement;
    std::vector<std::uint64_t> equal(pieces.size(), 0);
    Seen seen;
    // Each pass moves past the bytes the last model covered, so a span across two set files takes
    // two passes. A null model ends the loop, and later bytes stay unmatched.
    for (std::uint32_t done = 0; done < got; done += seen.to) {
        const char* model = model_at(first + done, got - done, seen);
        if (model == nullptr)
            break;
        const Seen span{done + seen.from, done + seen.to};
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::uint32_t begin = std::max(pieces[i].from, span.from);
            const std::uint32_t end = std::min(pieces[i].to, span.to);
            if (pieces[i].readable && end > begin)
                equal[i] += (end - begin) - differing_bytes(model + (begin - span.from), found + begin, end - begin);
        }
    }
    // A displacement replaces a piece's best only with strictly more matching bytes. On a tie, the
    // displacement tried first keeps it.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (equal[i] > pieces[i].compared.displaced_equal) {
            pieces[i].compared.displaced_equal = equal[i];
            pieces[i].compared.displacement = displacement;
        }
}

void BlockClassifier::flush_pending()
{
    if (!pending_.waiting)
        return;
    // Range starts are noted before the pieces are counted. Unreadable pieces and the section's
    // missing bytes count as lost.
    note_range_starts();
    for (const Piece& piece : pending_.pieces) {
        if (piece.readable)
            tally_.add_compared(piece.compared);
        else
            tally_.add_lost(piece.compared.length);
    }
    tally_.add_lost(pending_.missing);
    pending_.waiting = false;
}

void BlockClassifier::keep_tail(const ReadSection& section)
{
    // At most CHECKPOINT_RECORD_MAX - 1 trailing bytes are kept, fewer for a shorter section, so
    // tail and head always fit the seam buffer of twice that size.
    tail_length_ = std::min<std::size_t>(section.got, tail_.size() - 1);
    std::memcpy(tail_.data(), section.found + section.got - tail_length_, tail_length_);
}

} // namespace check
