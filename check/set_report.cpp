/*
 * Prints the check report for a set of files to standard output, built from a SetResult that has
 * already been computed. report_set prints a heading with the set's file names, tag and expected
 * size, then the optional per-file list of damaged sections. Next comes either one "intact" line
 * or the per-file, set-wide, block-class, displacement and capacity lines. Read, cache and speed
 * lines close every report. Damage positions are set offsets, which where() also turns into a file
 * name and an offset inside that file through place_in_set.
 */
#include "check/set_report.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "check/report.h"
#include "companion/set_files.h"
#include "generate/fills.h"
#include "platform/platform.h"
#include "speed/speed_figures.h"
#include "text/escaped_name.h"
#include "text/number_text.h"

namespace check {

namespace {

using text::byte_count;
using text::counted;
using text::grouped;

// Gives sixteen lowercase hex digits, zero-padded, so every tag prints at the same width (0x1f
// gives "000000000000001f"); the buffer holds the 16 digits and the terminator.
std::string hex_tag(std::uint64_t tag)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, tag);
    return text;
}

// "offset 2,000,100 (000003.fgd offset 100)".
std::string where(const SetPlan& plan, std::uint64_t offset)
{
    // A set offset such as 2,000,100 maps to the file that holds it and the offset within that
    // file, so both can be printed together.
    const PlaceInSet place = place_in_set(plan, offset);
    return "offset " + grouped(offset) + " (" + place.file + " offset " + grouped(place.offset) + ")";
}

void report_heading(const char* directory, const SetPlan& plan)
{
    // files_in_set() rather than parts.size(): parts also holds files lying past the end of the
    // set, so the last name shown is parts[files - 1], not parts.back().
    const std::size_t files = plan.files_in_set();
    const std::string names =
        files > 1 ? plan.parts.front().name + " to " + plan.parts[files - 1].name : plan.parts.front().name;
    platform::print(stdout, "set:       %s, %s of %s (%s), tag %s\n", text::escaped_name(directory).c_str(),
                    counted(files, "file", "files").c_str(), byte_count(plan.part_size).c_str(), names.c_str(),
                    hex_tag(plan.tag).c_str());
    // The settings line describes a layout made only of the tag and the random fill, since those
    // are all the files' marks tell.
    format::FileLayout layout;
    layout.fill_mode = format::FILL_RANDOM;
    layout.tag = plan.tag;
    std::printf("settings:  %s (inferred from the files' marks)\n", format::describe_layout(layout).c_str());
    // A set_size of 0 means no size was recorded, so the size printed is the one the files were
    // found to hold.
    if (plan.set_size == 0)
        std::printf("size:      %s found: the set was written until the volume was full\n",
                    byte_count(plan.expected_size).c_str());
    else
        std::printf("size:      %s bytes expected (from the marks)\n", grouped(plan.set_size).c_str());
}

// What a file holds in place of its own data, or that it is not there.
void report_part(const SetPlan& plan, const SetPart& part, const VerifyResult& result)
{
    // A file past the set's end gets only an "extra" line, and only when it exists; none of the
    // checks below apply to it.
    if (part.past_the_end && part.present)
        std::printf("extra:     %s, %s, lies past the end of the set\n", part.name.c_str(),
                    byte_count(part.size).c_str());
    if (part.past_the_end)
        return;
    if (!part.present) {
        std::printf("missing:   %s, offset %s to %s of the set, %s\n", part.name.c_str(), grouped(part.start).c_str(),
                    grouped(part.start + part.expected_size).c_str(), byte_count(part.expected_size).c_str());
        return;
    }
    // With marks found, the other run's tag is named; without marks, the file holds nothing of the
    // random fill at all.
    if (part.foreign(plan.tag) && part.marks.found)
        std::printf("foreign:   %s holds the data of another run (tag %s): none of it is the set's\n",
                    part.name.c_str(), hex_tag(part.marks.tag).c_str());
    else if (part.foreign(plan.tag))
        std::printf("foreign:   %s holds no data of the random fill: none of it is the set's\n", part.name.c_str());
    // The file's marks name another file number of this set, and that file's name is printed.
    if (part.holds_another(plan.tag))
        std::printf("misplaced: %s holds the data of %s\n", part.name.c_str(),
                    companion::part_name(part.marks.file_number).c_str());
    // A short read is reported as truncation only when the stream did not fail, since a failed
    // stream says nothing about where the file ends.
    if (result.read_end < part.expected_size && !result.stream_failed)
        std::printf("truncated: %s ends at %s; %s expected\n", part.name.c_str(), byte_count(result.read_end).c_str(),
                    grouped(part.expected_size).c_str());
    if (result.extra_bytes > 0)
        std::printf("damaged:   %s holds %s past its expected end at %s\n", part.name.c_str(),
                    byte_count(result.extra_bytes).c_str(), grouped(part.expected_size).c_str());
}

// The first difference of the first file that has one.
void report_first_difference(const SetResult& set)
{
    // Files are scanned in set order and only the first with a difference is printed; its in-file
    // offset plus part.start gives the set offset (start 2,000,000 and offset 100 give 2,000,100).
    for (std::size_t i = 0; i < set.parts.size(); ++i) {
        const Damage& damage = set.parts[i].damage;
        if (!damage.has_difference)
            continue;
        const SetPart& part = set.plan.parts[i];
        std::printf("damaged:   first difference at %s in section %llu: %s\n",
                    where(set.plan, part.start + damage.first.offset).c_str(),
                    static_cast<unsigned long long>(damage.first.section), describe_bytes(damage.first).c_str());
        return;
    }
}

// Prints each range kept in `first`, then how many the count holds beyond them: a count of 25 with
// 10 kept prints "and 15 more".
void report_ranges(const SetPlan& plan, const char* label, const SetRanges& ranges)
{
    for (const ByteRange& range : ranges.first)
        std::printf("%s at %s, %s\n", label, where(plan, range.offset).c_str(), byte_count(range.length).c_str());
    if (ranges.count > ranges.first.size())
        std::printf("%s and %s more\n", label, grouped(ranges.count - ranges.first.size()).c_str());
}

void report_damage(const SetResult& set)
{
    report_first_difference(set);
    if (set.damaged_sections > 0)
        std::printf("damaged:   %s in %s of %s\n", byte_count(set.damaged_bytes).c_str(),
                    grouped(set.damaged_sections).c_str(), counted(set.sections, "section", "sections").c_str());
    report_ranges(set.plan, "damaged:   range", set.ranges);
    if (set.unreadable.count > 0) {
        std::printf("unreadable: %s in %s\n", byte_count(set.unreadable.bytes).c_str(),
                    counted(set.unreadable.count, "range", "ranges").c_str());
        report_ranges(set.plan, "unreadable: range", set.unreadable);
    }
}

void report_displacements(const SetPlan& plan, const Displacements& displacements)
{
    // The wrap period is printed twice: once as the distance to the data's true place, once as the
    // medium's apparent size.
    if (const Wrap& wrap = displacements.wrap; wrap.found)
        std::printf("wrap:      from %s on, each offset holds the data written for an offset a multiple of %s "
                    "further on: the medium wraps at %s\n",
                    where(plan, wrap.from_offset).c_str(), byte_count(wrap.period).c_str(),
                    byte_count(wrap.period).c_str());
    // One counter runs over both lists, so the LISTED limit caps shifted and out-of-place
    // stretches together; the loop keeps counting past it only to report how many were left out.
    std::size_t listed = 0;
    for (const std::vector<DisplacedRange>* ranges : {&displacements.shifted, &displacements.out_of_place})
        for (const DisplacedRange& range : *ranges)
            if (++listed <= LISTED)
                std::printf("displaced: %s, %s, hold the data written for %s\n", where(plan, range.offset).c_str(),
                            byte_count(range.length).c_str(), where(plan, range.written_for()).c_str());
    if (listed > LISTED)
        std::printf("displaced: and %s more stretches\n", grouped(listed - LISTED).c_str());
}

void report_capacity(const SetResult& set)
{
    const std::uint64_t expected = set.plan.expected_size;
    // The medium holds everything when the first block that is not intact starts at or beyond the
    // expected size; otherwise the shortfall counts both lost and overwritten bytes.
    if (set.holds_data_to >= expected)
        std::printf("capacity:  the medium holds all %s of the set's data", byte_count(expected).c_str());
    else
        std::printf("capacity:  the medium holds the set's data from its start up to %s, of %s; %s lost or "
                    "overwritten",
                    where(set.plan, set.holds_data_to).c_str(), byte_count(expected).c_str(),
                    byte_count(set.classes.lost + set.classes.overwritten).c_str());
    // This is appended to the capacity line, which the final newline ends.
    if (set.displacements.wrap.found)
        std::printf("; it appears to keep only %s", byte_count(set.displacements.wrap.period).c_str());
    std::printf("\n");
}

// Every damaged section of every file, file by file.
void report_listed_parts(const SetResult& set)
{
    // set.parts and set.plan.parts are indexed in parallel, and files with nothing listed are
    // skipped.
    for (std::size_t i = 0; i < set.parts.size(); ++i) {
        if (set.parts[i].listed.empty())
            continue;
        const SetPart& part = set.plan.parts[i];
        std::printf("file:      %s, from offset %s of the set\n", part.name.c_str(), grouped(part.start).c_str());
        report_listed(set.parts[i].listed);
    }
}

} // namespace

void report_set(const CheckRequest& request, const SetResult& set)
{
    report_heading(request.path, set.plan);
    // The full list, when asked for, goes before the verdict, so the summary lines come last.
    if (request.list_all)
        report_listed_parts(set);
    if (set.intact()) {
        std::printf("intact:    %s in %s\n", byte_count(set.plan.expected_size).c_str(),
                    counted(set.plan.files_in_set(), "file", "files").c_str());
    } else {
        // Every part is passed, including those past the set's end, which report_part filters
        // itself.
        for (std::size_t i = 0; i < set.parts.size(); ++i)
            report_part(set.plan, set.plan.parts[i], set.parts[i]);
        report_damage(set);
        report_classes(set.classes);
        report_displacements(set.plan, set.displacements);
        report_capacity(set);
    }
    report_read(set.bytes_read, set.seconds);
    if (set.undroppable > 0)
        report_cached_bytes(set.undroppable);
    // The cache reason is left out under --cached, since reading through the cache was then what
    // was asked for.
    if (set.cache_reason != nullptr && !request.cached)
        report_read_through_cache(set.cache_reason);
    report_speed(speed::speed_figures(set.regions));
}

} // namespace check
