/*
 * Checks one file or stream against the bytes the writer would have made, one section at a time
 * and in file order. verify_file runs a Verification once: prepare allocates the recovery buffers
 * and starts the expected-section generator and the block classifier. run then feeds each section
 * through check_section, which recovers failed reads piece by piece and records differences,
 * unreadable stretches and missing bytes in the damage, the speed region record and the
 * classifier. After the loop it adds the unread tail as lost, takes block classes and
 * displacements from the classifier's tally, and counts bytes past the expected end. run moves
 * result_ out, so it can run only once per Verification.
 */
#include "check/verify.h"

#include <algorithm>
#include <cstring>

#include "check/byte_compare.h"
#include "check/checkpoint_reader.h"
#include "check/block_classifier.h"
#include "check/expected_sections.h"
#include "check/section_reading.h"
#include "companion/progress_line.h"
#include "platform/platform.h"
#include "util/pages.h"

namespace check {

bool VerifyResult::intact() const
{
    // All five conditions must hold; running out of memory is reported through its own flag, not
    // through intact().
    return !damage.has_difference && extra_bytes == 0 && damage.unreadable.count() == 0 && !stream_failed &&
           !size_changed;
}

namespace {

// Where the first byte that differs lies among those read, or `got`.
std::uint32_t first_differing(const char* expected, const FoundSection& found)
{
    // Compares only the readable stretches between unreadable ranges, which are taken in ascending
    // order. With unreadable [100, 200) and got 300, it compares 0–100 and then 200–300, and
    // returns 300 (that is, got) when neither differs.
    std::uint32_t from = 0;
    for (const ByteRange& range : found.unreadable) {
        const auto until = static_cast<std::uint32_t>(range.offset);
        const std::size_t at = first_difference(expected + from, found.bytes + from, until - from);
        if (at < until - from)
            return static_cast<std::uint32_t>(from + at);
        from = static_cast<std::uint32_t>(range.end());
    }
    // The clamp keeps the tail length from wrapping when the last unreadable range ends past got.
    from = std::min(from, found.got);
    return static_cast<std::uint32_t>(from + first_difference(expected + from, found.bytes + from, found.got - from));
}

// One section's place in the file and what it should hold.
struct SectionPlace {
    std::uint64_t index = 0;
    // start is index × section size; length is the section's full length, which may be shorter for
    // the last section.
    std::uint64_t start = 0;
    std::uint32_t length = 0;
    // The bytes of it the file held when opened.
    std::uint32_t present = 0;
    const char* expected = nullptr;
};

class Verification {
public:
    Verification(ByteSource& source, std::uint64_t file_size, const ExpectedFile& expected,
                 const VerifyOptions& options);

    VerifyResult run();

private:
    bool prepare();
    // Reads and compares one section; false when reading cannot go on.
    bool check_section(const SectionPlace& place);
    // The differences among the bytes that came, unreadable ones aside.
    std::uint64_t note_found_differences(const SectionPlace& place, const FoundSection& found);
    void note_damaged_section(const SectionPlace& place, const FoundSection& found, std::uint64_t differing,
                              std::uint32_t missing);
    void note_missing_from(std::uint64_t index, std::uint64_t start, const char* expected);

    void note_lost_after(std::uint64_t index, std::uint64_t start, std::uint32_t present);
    void count_extra_bytes();

    ByteSource& source_;
    // file_size_ is lowered when the file turns out shorter while it is read, so later sections
    // are treated as missing.
    std::uint64_t file_size_;
    const VerifyOptions options_;
    // layout_.file_size is the expected size. For a stream it starts as UNKNOWN_SIZE and is
    // replaced once the stream's end is known.
    format::FileLayout layout_;
    std::uint64_t part_size_;
    VerifyResult result_;
    ExpectedSections sections_;
    BlockClassifier classifier_;
    // recovery_buffer_ holds one section while it is reread in pieces of RECOVERY_PIECE bytes
    // through piece_.
    util::Pages recovery_buffer_;
    util::Pages piece_;
};

Verification::Verification(ByteSource& source, std::uint64_t file_size, const ExpectedFile& expected,
                           const VerifyOptions& options)
    : source_(source), file_size_(file_size), options_(options), layout_(expected.layout),
      part_size_(expected.part_size)
{
    // With a size that is only a lower bound, a larger file sets the expected size: a bound of
    // 1,000 and a file of 1,500 bytes check 1,500 bytes, none of them extra.
    if (options.to_the_end)
        layout_.file_size = UNKNOWN_SIZE;
    else if (expected.size_is_lower_bound && file_size != UNKNOWN_SIZE)
        layout_.file_size = std::max(file_size, layout_.file_size);
    // For a stream this count comes from UNKNOWN_SIZE and is recounted in run once the stream
    // ends.
    result_.sections = format::section_count(layout_);
    result_.regions =
        options.to_the_end ? speed::RegionRecord::of_stream() : speed::RegionRecord::of_size(layout_.file_size);
}

bool Verification::prepare()
{
    // A section size of 0 still gets a one-byte buffer so the allocation check means something;
    // generator and classifier are then not started.
    recovery_buffer_ = util::Pages(std::max<std::size_t>(layout_.section_size, 1));
    piece_ = util::Pages(RECOVERY_PIECE);
    return recovery_buffer_.allocated() && piece_.allocated() &&
           (layout_.section_size == 0 || (sections_.begin(layout_) && classifier_.begin(layout_, part_size_)));
}

VerifyResult Verification::run()
{
    if (!prepare()) {
        result_.out_of_memory = true;
        return std::move(result_);
    }
    // expected_size is a reference into the layout, so changing it changes what section_count()
    // computes.
    std::uint64_t& expected_size = layout_.file_size;
    companion::ProgressLine progress =
        companion::begin_progress("checked", options_.progress,
                                  options_.to_the_end ? std::nullopt
                                                      : std::optional(std::min(file_size_, expected_size)));
    // Each section is timed from the end of the one before: the reads on
    // their way, the waits and the comparison, as the speed a user sees.
    double section_started = progress.started;
    // Without a `break`, the loop runs through every section in the count.
    for (std::uint64_t index = 0; index < result_.sections; ++index) {
        SectionPlace place{index, index * layout_.section_size, format::section_length(layout_, index), 0,
                           sections_.section(index)};
        // The file ends before this section: it and every later section are recorded as missing at
        // once.
        if (place.start >= file_size_) {
            note_missing_from(index, place.start, place.expected);
            break;
        }
        // present is what the opened file holds of the section: a length of 1,048,576 with 500,000
        // bytes left gives 500,000.
        place.present = static_cast<std::uint32_t>(std::min<std::uint64_t>(place.length, file_size_ - place.start));
        const bool go_on = check_section(place);
        const double section_ended = platform::monotonic_seconds();
        // The time is credited to the bytes actually read, from the section's start to read_end.
        result_.regions.add_time(place.start, result_.read_end - place.start, section_ended - section_started);
        section_started = section_ended;
        show_progress(progress, result_.read_end);
        if (!go_on) {
            note_lost_after(index, place.start, place.present);
            break;
        }
        // For a stream, the end sets the expected size and the section count. For a file of known
        // size the cut is flagged, and the lowered file_size_ makes the next section missing.
        if (result_.read_end < place.start + place.present) {
            // The end came early: a stream's, or a file cut while read.
            if (options_.to_the_end) {
                expected_size = result_.read_end;
                result_.sections = format::section_count(layout_);
                break;
            }
            result_.size_changed = file_size_ != UNKNOWN_SIZE;
            file_size_ = result_.read_end;
        }
    }
    if (options_.to_the_end) {
        expected_size = std::min(expected_size, result_.read_end);
        result_.regions.end_at(result_.read_end);
    }
    result_.expected_size = expected_size;
    // Whatever of the expected size was never read is lost.
    if (classifier_.position() < expected_size)
        classifier_.add_lost(expected_size - classifier_.position());
    classifier_.finish();
    const BlockTally& tally = classifier_.tally();
    result_.classes = tally.classes();
    result_.holds_data_to = tally.first_not_intact();
    result_.displaced = tally.displaced();
    result_.displacements = read_displacements(result_.displaced, expected_size, layout_.section_size);
    count_extra_bytes();
    result_.seconds = companion::end_progress(progress, result_.read_end);
    return std::move(result_);
}

bool Verification::check_section(const SectionPlace& place)
{
    FoundSection found;
    // A null return means the read failed, and the section is read again in pieces, where each
    // unreadable piece becomes a range.
    found.bytes = source_.next(place.present, found.got);
    bool go_on = true;
    if (found.bytes == nullptr) {
        found = recover_section(source_, place.start, place.present, recovery_buffer_.bytes(), piece_.bytes());
        // If reading cannot resume after the section, nothing more can be read, so the section's
        // bytes are dropped as well and none of them count as found or as merely unreadable.
        go_on = source_.resume_at(place.start + found.got);
        if (!go_on) {
            // A stream: what it held from here on is lost.
            result_.stream_failed = true;
            found.got = 0;
            found.unreadable.clear();
        }
    }
    // Unreadable bytes are not counted as read.
    result_.bytes_read += found.got - found.unreadable_bytes();
    result_.read_end = place.start + found.got;

    const std::uint64_t differing = note_found_differences(place, found);
    // Missing bytes are the section's tail after what came (length 1,000, got 600: 400 missing at
    // start + 600). A stream of unknown size, or one that failed, has none.
    const std::uint32_t missing = options_.to_the_end || result_.stream_failed ? 0 : place.length - found.got;
    classifier_.add_section({place.start, place.expected, found.bytes, found.got, &found.unreadable, missing,
                             differing > 0 || !found.unreadable.empty()});
    if (missing > 0) {
        result_.damage.ranges.add(place.start + found.got, missing);
        result_.damage.damaged_bytes += missing;
        result_.regions.mark(place.start + found.got, missing, speed::MARK_DAMAGED);
    }
    if (differing > 0 || missing > 0 || !found.unreadable.empty())
        note_damaged_section(place, found, differing, missing);
    return go_on;
}

std::uint64_t Verification::note_found_differences(const SectionPlace& place, const FoundSection& found)
{
    // Intact sections, nearly all of them, cost one comparison.
    if (found.unreadable.empty() && std::memcmp(place.expected, found.bytes, found.got) == 0)
        return 0;
    Damage& damage = result_.damage;
    std::uint64_t differing = 0;
    std::uint32_t from = 0;
    // The bytes before each unreadable range are compared, then the range is recorded as
    // unreadable, and comparison resumes after it.
    for (const ByteRange& range : found.unreadable) {
        differing += note_differences(damage, result_.regions, place.start + from, place.expected + from,
                                      found.bytes + from, static_cast<std::size_t>(range.offset - from));
        damage.unreadable.add(place.start + range.offset, range.length);
        result_.regions.mark(place.start + range.offset, range.length, speed::MARK_UNREADABLE);
        from = static_cast<std::uint32_t>(range.end());
    }
    if (from < found.got)
        differing += note_differences(damage, result_.regions, place.start + from, place.expected + from,
                                      found.bytes + from, found.got - from);
    return differing;
}

void Verification::note_damaged_section(const SectionPlace& place, const FoundSection& found,
                                        std::uint64_t differing, std::uint32_t missing)
{
    Damage& damage = result_.damage;
    ++damage.damaged_sections;
    // When only bytes are missing or unreadable, `at` may equal got, and the found byte is then
    // END_OF_FILE.
    const std::uint32_t at = first_differing(place.expected, found);
    const Difference difference{place.start + at, place.index, static_cast<unsigned char>(place.expected[at]),
                                at < found.got ? found.bytes[at] : END_OF_FILE};
    // A section that is only unreadable is counted as damaged but does not compete for the first
    // difference.
    if (differing > 0 || missing > 0)
        damage.note_first(difference);

    DifferingSection section{difference, place.start, differing + missing, false, 0};
    std::uint32_t size = 0;
    // A section counts as misplaced only when bytes differ and its checkpoint names a valid
    // section index other than its own.
    section.misplaced = differing > 0 && read_checkpoint(found.bytes, found.got, section.named_section, size) &&
                        section.named_section >= 0 &&
                        static_cast<std::uint64_t>(section.named_section) != place.index;
    if (section.misplaced) {
        damage.note_misplaced({place.index, place.start, section.named_section});
        result_.regions.mark(place.start, found.got, speed::MARK_MISPLACED);
    }
    if (!options_.list_all)
        return;
    if (differing > 0 || missing > 0)
        result_.listed.emplace_back(section);
    for (const ByteRange& range : found.unreadable)
        result_.listed.emplace_back(UnreadableStretch{place.index, place.start + range.offset, range.length});
}

// The file ends before section `index`: it and all after it are missing.
void Verification::note_missing_from(std::uint64_t index, std::uint64_t start, const char* expected)
{
    // With 10,000 expected bytes in 4,096-byte sections (3 sections) and a file of 4,096 bytes,
    // section 1 is missing from 4,096: 2 sections and 5,904 bytes are added.
    const std::uint64_t expected_size = layout_.file_size;
    Damage& damage = result_.damage;
    damage.note_first({start, index, static_cast<unsigned char>(expected[0]), END_OF_FILE});
    damage.damaged_sections += result_.sections - index;
    damage.damaged_bytes += expected_size - start;
    damage.ranges.add(start, expected_size - start);
    result_.regions.mark(start, expected_size - start, speed::MARK_DAMAGED);
    if (options_.list_all)
        result_.listed.emplace_back(MissingSections{index, result_.sections - 1, start});
}

// Reading failed for good in section `index`: whatever the stream had after
// it is unknown.
void Verification::note_lost_after(std::uint64_t index, std::uint64_t start, std::uint32_t present)
{
    const std::uint64_t expected_size = layout_.file_size;
    // For a file of known size that goes on past this section, everything from here to the
    // expected end is unreadable: expected 10,000, start 4,096, present 4,096 gives 5,904 bytes
    // lost. A stream loses only what was present.
    const std::uint64_t lost =
        !options_.to_the_end && expected_size > start + present ? expected_size - start : present;
    // When the loss reaches beyond this section, the sections after it are added as damaged, since
    // no read reached them to count them.
    if (lost > present)
        result_.damage.damaged_sections += result_.sections - index - 1;
    result_.damage.unreadable.add(start, lost);
    result_.regions.mark(start, lost, speed::MARK_UNREADABLE);
}

// Bytes past the expected end, when the file was opened with more; a
// stream is read to its end to count them.
void Verification::count_extra_bytes()
{
    const std::uint64_t expected_size = result_.expected_size;
    // UNKNOWN_SIZE is above any expected size, so a stream always gets here unless it failed.
    if (result_.stream_failed || file_size_ <= expected_size)
        return;
    std::uint32_t got = 0;
    const unsigned char* past = source_.next(1, got);
    if (past == nullptr || got != 1)
        return;
    // The first extra byte is a difference at the expected end, in a section index one past the
    // last.
    result_.damage.note_first({expected_size, result_.sections, END_OF_FILE, past[0]});
    // A known size gives the excess directly. A stream counts its first byte and then reads on, a
    // section's worth at a time, until it ends.
    result_.extra_bytes = file_size_ == UNKNOWN_SIZE ? 1 : file_size_ - expected_size;
    const std::uint32_t piece = std::max<std::uint32_t>(layout_.section_size, 1);
    while (file_size_ == UNKNOWN_SIZE && source_.next(piece, got) != nullptr && got > 0)
        result_.extra_bytes += got;
}

} // namespace

VerifyResult verify_file(ByteSource& source, std::uint64_t file_size, const ExpectedFile& expected,
                         const VerifyOptions& options)
{
    return Verification(source, file_size, expected, options).run();
}

} // namespace check
