/*
 * Checks a directory of numbered files as one set. find_parts opens each file and surveys the
 * marks in its samples, and plan_set decides from those marks what every file should hold. Each
 * present file within the set is then read and verified as a single file would be, against its
 * expected layout. Each file's findings are moved into set offsets by adding the file's start,
 * then summed into SetResult. Its parts vector keeps one VerifyResult per planned file, empty for
 * files not read, so its indices match plan.parts. The first file that cannot be opened or read
 * stops the whole check with a message.
 */
#include "check/set_check.h"

#include <utility>

#include "check/sampling.h"
#include "check/subject.h"
#include "companion/set_files.h"
#include "generate/file_layout.h"
#include "platform/platform.h"

namespace check {

namespace {

// The request for one file of the set: the same ways of reading, its path.
CheckRequest request_for(const CheckRequest& request, const std::string& path)
{
    CheckRequest part = request;
    // part.path points into `path`, so the returned request is valid only while that string lives;
    // both callers keep it in scope for as long as the request is used.
    part.path = path.c_str();
    return part;
}

// The files in the directory and what their marks say. A file numbered 0
// is none the writer makes.
bool find_parts(const CheckRequest& request, std::vector<FoundPart>& found, std::string& failure)
{
    const std::vector<std::string> names = platform::set_part_names(request.path);
    // An empty list alone is not a failure here; only together with a platform media failure is
    // the directory taken as unreadable, and otherwise the empty check below reports that no set
    // was found.
    if (names.empty() && *platform::media_failure() != '\0') {
        failure = std::string("cannot read ") + request.path + ": " + platform::media_failure();
        return false;
    }
    for (const std::string& name : names) {
        if (name == "000000.fgd")
            continue;
        const std::string path = companion::path_in(request.path, name);
        // A FIFO by such a name would hold the check until a writer came.
        if (platform::path_kind(path.c_str()) != platform::PathKind::regular_file) {
            failure = "cannot check " + path + ": not a regular file";
            return false;
        }
        const Subject subject(request_for(request, path));
        if (subject.handle == INVALID_HANDLE_VALUE) {
            failure = "cannot open " + path + ": " + subject.failure;
            return false;
        }
        // Only samples are read at this stage, enough to survey the marks; the full read waits
        // until the plan says where the file belongs.
        found.push_back({name, subject.size, survey_marks(read_samples(subject.handle, subject.size))});
    }
    if (found.empty()) {
        failure = std::string("no files of a set in ") + request.path + " (000001.fgd, 000002.fgd, ...)";
        return false;
    }
    return true;
}

ExpectedFile expected_of(const SetPlan& plan, const SetPart& part)
{
    ExpectedFile expected;
    format::FileLayout& layout = expected.layout;
    layout.fill_mode = format::FILL_RANDOM;
    layout.checkpoints = true;
    layout.file_size = part.expected_size;
    // The section size is taken from this file's own expected size, not from the set.
    layout.section_size = format::sections_for(part.expected_size).section_size;
    layout.tag = plan.tag;
    layout.set_size = plan.set_size;
    layout.file_number = static_cast<std::uint32_t>(part.number);
    layout.file_start = part.start;
    expected.part_size = plan.part_size;
    return expected;
}

void add_classes(BlockClasses& sum, const BlockClasses& classes)
{
    sum.intact += classes.intact;
    sum.overwritten += classes.overwritten;
    sum.changed += classes.changed;
    sum.lost += classes.lost;
    sum.stale += classes.stale;
}

// A file read: its findings in the set's offsets.
void add_part(SetResult& set, const SetPart& part, const VerifyResult& result)
{
    add_classes(set.classes, result.classes);
    set.damaged_bytes += result.damage.damaged_bytes;
    set.damaged_sections += result.damage.damaged_sections;
    set.sections += result.sections;
    // Offsets within the file become set offsets by adding its start: a range at 100 in a file
    // starting at 4096 lands at 4196.
    set.ranges.add_file(result.damage.ranges, part.start);
    set.unreadable.add_file(result.damage.unreadable, part.start);
    // The classifier counts a set file's displacements in the set's offsets.
    for (const DisplacedRange& range : result.displaced)
        set.displaced.push_back({part.start + range.offset, range.length, range.displacement});
    for (speed::Region region : result.regions.regions()) {
        region.offset += part.start;
        set.regions.push_back(region);
    }
    set.bytes_read += result.bytes_read;
    set.seconds += result.seconds;
}

// A file that is not there: all its bytes lost.
void add_missing(SetResult& set, const SetPart& part)
{
    // A missing file counts entirely as lost and damaged, with one range covering the whole of it.
    set.classes.lost += part.expected_size;
    set.damaged_bytes += part.expected_size;
    const std::uint64_t sections = format::sections_in(part.expected_size, format::DEFAULT_SECTION_SIZE);
    set.damaged_sections += sections;
    set.sections += sections;
    set.ranges.add(part.start, part.expected_size);
}

bool read_part(const CheckRequest& request, const SetPart& part, SetResult& set, std::string& failure)
{
    const std::string path = companion::path_in(request.path, part.name);
    const CheckRequest part_request = request_for(request, path);
    Subject subject(part_request);
    if (subject.handle == INVALID_HANDLE_VALUE) {
        failure = "cannot open " + path + ": " + subject.failure;
        return false;
    }
    Reading reading = read_and_verify(subject, part_request, expected_of(set.plan, part), false);
    if (reading.result.out_of_memory) {
        failure = "not enough memory to check " + path;
        return false;
    }
    set.undroppable += reading.undroppable;
    // When several files were read through the cache, the last of them gives the reason that is
    // reported.
    if (reading.cache_reason != nullptr)
        set.cache_reason = reading.cache_reason;
    add_part(set, part, reading.result);
    // Pushed after add_part, because the result is moved out here.
    set.parts.push_back(std::move(reading.result));
    return true;
}

// The set holds its data from its start up to the first file that does
// not hold all of its own.
std::uint64_t holds_data_to(const SetResult& set)
{
    // Walks the files in order; the first missing file, or the first one holding less than its
    // expected size, ends the set's data. For example, a file starting at 2000 that holds 300 of
    // its 1000 bytes gives 2300.
    for (std::size_t i = 0; i < set.plan.parts.size(); ++i) {
        const SetPart& part = set.plan.parts[i];
        // Reaching an extra file means every file within the set held all of its data, so the loop
        // falls through to the plan's expected size.
        if (part.past_the_end)
            break;
        if (part.missing())
            return part.start;
        if (set.parts[i].holds_data_to < part.expected_size)
            return part.start + set.parts[i].holds_data_to;
    }
    return set.plan.expected_size;
}

} // namespace

void SetRanges::add(std::uint64_t offset, std::uint64_t length)
{
    // Only the first LISTED ranges are kept for listing, but count and bytes cover all of them.
    if (first.size() < LISTED)
        first.push_back({offset, length});
    ++count;
    bytes += length;
}

void SetRanges::add_file(const RangeList& ranges, std::uint64_t start)
{
    // The file's own list may already be cut short, so count and bytes come from its totals, not
    // from the entries copied.
    for (const ByteRange& range : ranges.first())
        if (first.size() < LISTED)
            first.push_back({start + range.offset, range.length});
    count += ranges.count();
    bytes += ranges.bytes();
}

bool SetResult::intact() const
{
    // A file absent past the end is skipped, while a present file past the end, an extra one,
    // makes the set damaged.
    for (std::size_t i = 0; i < plan.parts.size(); ++i) {
        const SetPart& part = plan.parts[i];
        if (part.missing())
            return false;
        if (!part.present)
            continue;
        if (part.past_the_end || part.foreign(plan.tag) || part.holds_another(plan.tag) || !parts[i].intact())
            return false;
    }
    return true;
}

bool check_set(const CheckRequest& request, SetResult& result, std::string& failure)
{
    std::vector<FoundPart> found;
    if (!find_parts(request, found, failure))
        return false;
    result.plan = plan_set(found, request.stated);
    if (!result.plan.recognised) {
        failure = std::string("the files in ") + request.path +
                  " hold no marks of the random fill: they are not a set filegen-write wrote";
        return false;
    }
    for (const SetPart& part : result.plan.parts) {
        // Only present files within the set are read, but every planned file still gets a
        // VerifyResult so that parts stays index-aligned with plan.parts, which holds_data_to and
        // the report rely on.
        if (part.present && !part.past_the_end) {
            if (!read_part(request, part, result, failure))
                return false;
            continue;
        }
        if (part.missing())
            add_missing(result, part);
        result.parts.emplace_back();
    }
    result.holds_data_to = holds_data_to(result);
    // The displaced ranges are already in set offsets and are read over the whole set's expected
    // size.
    result.displacements =
        read_displacements(result.displaced, result.plan.expected_size, format::DEFAULT_SECTION_SIZE);
    return true;
}

PlaceInSet place_in_set(const SetPlan& plan, std::uint64_t offset)
{
    // With part_size 1000, offset 2500 gives number 2 and offset 500 within that file; a zero part
    // size maps every offset to number 0.
    const std::uint64_t number = plan.part_size > 0 ? offset / plan.part_size : 0;
    return {companion::part_name(number), offset - number * plan.part_size};
}

} // namespace check
