#include "check/verify.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "check/checkpoint_reader.h"
#include "check/expected_sections.h"
#include "check/progress.h"
#include "check/report.h"
#include "platform/platform.h"

namespace check {

namespace {

// A section that cannot be read is read again in pieces of this size, at
// offsets that are multiples of it (as reads past the cache need), for no
// longer than the time below: a failing medium can take seconds a piece.
constexpr std::uint32_t RECOVERY_PIECE = 4096;
constexpr double RECOVERY_SECONDS = 5.0;

// A section as it came from the file.
struct FoundSection {
    const unsigned char* bytes = nullptr;
    // How many came before the file ended.
    std::uint32_t got = 0;
    // Ranges, from the section's start, that could not be read.
    std::vector<ByteRange> unreadable;
};

// Reads [start, start + length) again in small pieces into `buffer`,
// noting what could not be read, until the file ends.
FoundSection recover_section(ByteSource& source, std::uint64_t start, std::uint32_t length, unsigned char* buffer,
                             unsigned char* piece)
{
    FoundSection found;
    found.bytes = buffer;
    const auto unreadable = [&found, start](std::uint64_t from, std::uint64_t to) {
        if (!found.unreadable.empty() && found.unreadable.back().end() == from - start)
            found.unreadable.back().length += to - from;
        else
            found.unreadable.push_back({from - start, to - from});
    };
    const double deadline = platform::monotonic_seconds() + RECOVERY_SECONDS;
    const std::uint64_t end = start + length;
    std::uint64_t at = start;
    while (at < end) {
        const std::uint64_t block = at / RECOVERY_PIECE * RECOVERY_PIECE;
        const std::uint64_t block_end = std::min(block + RECOVERY_PIECE, end);
        std::uint32_t got = 0;
        if (platform::monotonic_seconds() > deadline) {
            unreadable(at, end);
            at = end;
        } else if (!source.read_at(block, piece, RECOVERY_PIECE, got)) {
            unreadable(at, block_end);
            at = block_end;
        } else {
            const std::uint64_t came_to = std::min(block + got, block_end);
            if (came_to > at)
                std::memcpy(buffer + (at - start), piece + (at - block), static_cast<std::size_t>(came_to - at));
            if (came_to < block_end) {
                // The file ends here.
                at = std::max(at, came_to);
                break;
            }
            at = block_end;
        }
    }
    found.got = static_cast<std::uint32_t>(at - start);
    return found;
}

// Where the first byte that differs lies among those read, or `got`.
std::uint32_t first_differing(const char* expected, const FoundSection& found)
{
    std::uint32_t from = 0;
    for (const ByteRange& range : found.unreadable) {
        const auto until = static_cast<std::uint32_t>(range.offset);
        const std::size_t at = first_difference(expected + from, found.bytes + from, until - from);
        if (at < until - from)
            return static_cast<std::uint32_t>(from + at);
        from = static_cast<std::uint32_t>(range.end());
    }
    from = std::min(from, found.got);
    return static_cast<std::uint32_t>(from + first_difference(expected + from, found.bytes + from, found.got - from));
}

class Verifier {
public:
    Verifier(ByteSource& source, VerifyResult& result, bool list_all, unsigned char* recovery_buffer,
             unsigned char* piece)
        : source_(source), result_(result), list_all_(list_all), recovery_buffer_(recovery_buffer), piece_(piece)
    {
    }

    // Reads and compares section `index` at `start`, `length` bytes long,
    // of which the file holds `present`; an `open_ended` stream may end
    // anywhere without bytes missing. False when reading cannot go on.
    bool check(std::uint64_t index, std::uint64_t start, std::uint32_t length, std::uint32_t present,
               const char* expected, bool open_ended);

private:
    ByteSource& source_;
    VerifyResult& result_;
    bool list_all_;
    unsigned char* recovery_buffer_;
    unsigned char* piece_;
};

bool Verifier::check(std::uint64_t index, std::uint64_t start, std::uint32_t length, std::uint32_t present,
                     const char* expected, bool open_ended)
{
    Damage& damage = result_.damage;
    FoundSection found;
    found.bytes = source_.next(present, found.got);
    bool go_on = true;
    if (found.bytes == nullptr) {
        found = recover_section(source_, start, present, recovery_buffer_, piece_);
        go_on = source_.resume_at(start + found.got);
        if (!go_on) {
            // A stream: what it held from here on is lost.
            result_.stream_failed = true;
            found.got = 0;
            found.unreadable.clear();
        }
    }
    result_.bytes_read += found.got;
    for (const ByteRange& range : found.unreadable)
        result_.bytes_read -= range.length;
    result_.read_end = start + found.got;

    // Intact sections, nearly all of them, cost one comparison.
    const bool same = found.unreadable.empty() && std::memcmp(expected, found.bytes, found.got) == 0;
    std::uint64_t differing = 0;
    std::uint32_t from = same ? found.got : 0;
    speed::RegionRecord& regions = result_.regions;
    for (const ByteRange& range : found.unreadable) {
        differing += note_differences(damage, regions, start + from, expected + from, found.bytes + from,
                                      static_cast<std::size_t>(range.offset - from));
        damage.unreadable.add(start + range.offset, range.length);
        regions.mark(start + range.offset, range.length, speed::MARK_UNREADABLE);
        from = static_cast<std::uint32_t>(range.end());
    }
    if (from < found.got)
        differing += note_differences(damage, regions, start + from, expected + from, found.bytes + from,
                                      found.got - from);
    const std::uint32_t missing = open_ended || result_.stream_failed ? 0 : length - found.got;
    if (missing > 0) {
        damage.ranges.add(start + found.got, missing);
        damage.damaged_bytes += missing;
        regions.mark(start + found.got, missing, speed::MARK_DAMAGED);
    }
    if (differing == 0 && missing == 0 && found.unreadable.empty())
        return go_on;

    ++damage.damaged_sections;
    const std::uint32_t at = first_differing(expected, found);
    const Difference difference{start + at, index, static_cast<unsigned char>(expected[at]),
                                at < found.got ? found.bytes[at] : END_OF_FILE};
    if (differing > 0 || missing > 0)
        damage.note_first(difference);

    std::int32_t named = 0;
    std::uint32_t size = 0;
    const bool misplaced = differing > 0 && read_checkpoint(found.bytes, found.got, named, size) && named >= 0 &&
                           static_cast<std::uint64_t>(named) != index;
    if (misplaced) {
        damage.note_misplaced({index, start, named});
        regions.mark(start, found.got, speed::MARK_MISPLACED);
    }
    if (list_all_) {
        if (differing > 0 || missing > 0)
            report_damaged_section(difference, start, differing + missing, misplaced, named);
        for (const ByteRange& range : found.unreadable)
            report_unreadable_in_section(index, start + range.offset, range.length);
    }
    return go_on;
}

} // namespace

VerifyResult verify_file(ByteSource& source, std::uint64_t file_size, const ExpectedFile& expected,
                         const VerifyOptions& options)
{
    VerifyResult result;
    const bool list_all = options.list_all;
    const bool open_ended = options.to_the_end;
    format::FileLayout layout = expected.layout;
    if (open_ended)
        layout.file_size = UNKNOWN_SIZE;
    else if (expected.size_is_lower_bound && file_size != UNKNOWN_SIZE)
        layout.file_size = std::max(file_size, layout.file_size);
    std::uint64_t& expected_size = layout.file_size;
    const std::uint32_t section_size = layout.section_size;
    result.sections = format::section_count(layout);
    result.regions = open_ended ? speed::RegionRecord::of_stream() : speed::RegionRecord::of_size(expected_size);

    const std::size_t buffer_bytes = std::max<std::size_t>(section_size, 1);
    auto* recovery_buffer = static_cast<unsigned char*>(platform::allocate_pages(buffer_bytes));
    auto* piece = static_cast<unsigned char*>(platform::allocate_pages(RECOVERY_PIECE));
    ExpectedSections sections;
    if (recovery_buffer == nullptr || piece == nullptr ||
        (section_size > 0 && !begin_expected_sections(layout, sections))) {
        if (recovery_buffer != nullptr)
            platform::release_pages(recovery_buffer, buffer_bytes);
        if (piece != nullptr)
            platform::release_pages(piece, RECOVERY_PIECE);
        result.out_of_memory = true;
        return result;
    }

    Verifier verifier(source, result, list_all, recovery_buffer, piece);
    Progress progress = begin_progress(open_ended ? 0 : std::min(file_size, expected_size));
    // Each section is timed from the end of the one before: the reads on
    // their way, the waits and the comparison, as the speed a user sees.
    double section_started = progress.started;
    for (std::uint64_t index = 0; index < result.sections; ++index) {
        const std::uint64_t start = index * section_size;
        const std::uint32_t length = format::section_length(layout, index);
        const char* expected_bytes = expected_section(sections, index);

        if (start >= file_size) {
            // The file ends before this section: it and all after it are
            // missing.
            result.damage.note_first({start, index, static_cast<unsigned char>(expected_bytes[0]), END_OF_FILE});
            result.damage.damaged_sections += result.sections - index;
            result.damage.damaged_bytes += expected_size - start;
            result.damage.ranges.add(start, expected_size - start);
            result.regions.mark(start, expected_size - start, speed::MARK_DAMAGED);
            if (list_all)
                report_missing_sections(index, result.sections - 1, start);
            break;
        }

        const auto present = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, file_size - start));
        const bool go_on = verifier.check(index, start, length, present, expected_bytes, open_ended);
        const double section_ended = platform::monotonic_seconds();
        result.regions.add_time(start, result.read_end - start, section_ended - section_started);
        section_started = section_ended;
        show_progress(progress, result.read_end);
        if (!go_on) {
            // Whatever the stream had after the failure is unknown.
            const std::uint64_t lost = !open_ended && expected_size > start + present ? expected_size - start : present;
            if (lost > present)
                result.damage.damaged_sections += result.sections - index - 1;
            result.damage.unreadable.add(start, lost);
            result.regions.mark(start, lost, speed::MARK_UNREADABLE);
            break;
        }
        if (result.read_end < start + present) {
            // The end came early: a stream's, or a file cut while read.
            if (open_ended) {
                expected_size = result.read_end;
                result.sections = section_count(layout);
                break;
            }
            result.size_changed = file_size != UNKNOWN_SIZE;
            file_size = result.read_end;
        }
    }
    if (open_ended && result.read_end < expected_size)
        expected_size = result.read_end;
    result.expected_size = expected_size;
    if (open_ended)
        result.regions.end_at(result.read_end);

    // Bytes past the expected end, when the file was opened with more; a
    // stream is read to its end to count them.
    if (!result.stream_failed && file_size > expected_size) {
        std::uint32_t got = 0;
        const unsigned char* past = source.next(1, got);
        if (past != nullptr && got == 1) {
            result.damage.note_first({expected_size, result.sections, END_OF_FILE, past[0]});
            result.extra_bytes = file_size == UNKNOWN_SIZE ? 1 : file_size - expected_size;
            while (file_size == UNKNOWN_SIZE && source.next(std::max<std::uint32_t>(section_size, 1), got) != nullptr &&
                   got > 0)
                result.extra_bytes += got;
        }
    }

    result.seconds = end_progress(progress);
    end_expected_sections(sections);
    platform::release_pages(recovery_buffer, buffer_bytes);
    platform::release_pages(piece, RECOVERY_PIECE);
    return result;
}

} // namespace check
