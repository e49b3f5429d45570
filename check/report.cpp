/*
 * Turns the results of a check into report lines on standard output, most of them led by a label
 * padded to one width so the values line up. The public functions print the heading (file or
 * stream, mount note, settings), the list of damaged sections, and the outcome with read time and
 * speed; describe_verdict sums the outcome up in one string. report_outcome prints either one
 * intact line or goes through report_damage, which calls the helpers for ranges, misplaced
 * sections, block classes, displacements and capacity in a fixed order. Long lists stop at LISTED
 * lines and end with a count of the rest.
 */
#include "check/report.h"

#include <cstdio>
#include <string>

#include "generate/fills.h"
#include "text/escaped_name.h"
#include "text/number_text.h"

namespace check {

namespace {

using text::byte_count;
using text::counted;
using text::grouped;

// END_OF_FILE is tested first because it is not a byte value. Printable ASCII (0x20 to 0x7e) gets
// the character in quotes: 65 gives "0x41 'A'" and 10 gives "0x0a". Sixteen chars hold the longest
// form.
std::string describe_byte(int byte)
{
    if (byte == END_OF_FILE)
        return "the end of the file";
    char text[16];
    if (byte >= 0x20 && byte < 0x7f)
        std::snprintf(text, sizeof text, "0x%02x '%c'", byte, byte);
    else
        std::snprintf(text, sizeof text, "0x%02x", byte);
    return text;
}

// Which settings the user gave, for the note after the settings line.
std::string stated_list(const StatedSettings& stated)
{
    std::string list;
    // Puts ", " only before the second and later names, so fill and seed given yields "fill,
    // seed". Nothing given yields an empty string, which report_settings reads as "all inferred".
    const auto add = [&list](bool given, const char* name) {
        if (given)
            list += (list.empty() ? "" : ", ") + std::string(name);
    };
    // The order here is fixed, whatever order the options had on the command line.
    add(stated.has_fill_mode, "fill");
    add(stated.has_letter_period, "period");
    add(stated.has_fill_byte, "character");
    add(stated.has_checkpoints, "checkpoints");
    add(stated.has_size, "size");
    add(stated.has_tag, "seed");
    return list;
}

// A section index at or past the section count puts the difference in bytes past the expected end:
// with 4 sections, section 4 reads ", past the last section".
std::string describe_difference(const Difference& difference, std::uint64_t sections)
{
    std::string where = "offset " + grouped(difference.offset);
    where += difference.section < sections ? " in section " + std::to_string(difference.section)
                                           : std::string(", past the last section");
    return where + ": " + describe_bytes(difference);
}

// Prints the ranges the list kept, then one line for the others. A count of LISTED + 3 ends with
// "and 3 more".
void report_ranges(const char* label, const RangeList& ranges)
{
    for (const ByteRange& range : ranges.first())
        std::printf("%s at offset %s, %s\n", label, grouped(range.offset).c_str(), byte_count(range.length).c_str());
    if (ranges.count() > LISTED)
        std::printf("%s and %s more\n", label, grouped(ranges.count() - LISTED).c_str());
}

void report_listed_entry(const DifferingSection& section)
{
    const std::uint64_t differing = section.differing;
    // The two conditionals make the verb agree with the count: 1 gives "1 byte differs", 2 gives
    // "2 bytes differ".
    std::printf("section %llu at offset %s: %s byte%s differ%s, the first at offset %s: %s\n",
                static_cast<unsigned long long>(section.first.section), grouped(section.start).c_str(),
                grouped(differing).c_str(), differing == 1 ? "" : "s", differing == 1 ? "s" : "",
                grouped(section.first.offset).c_str(), describe_bytes(section.first).c_str());
    // The checkpoint in this section names a different section, printed as a signed int.
    if (section.misplaced)
        std::printf("  its checkpoint names section %d\n", static_cast<int>(section.named_section));
}

void report_listed_entry(const UnreadableStretch& stretch)
{
    std::printf("section %llu: %s unreadable at offset %s\n", static_cast<unsigned long long>(stretch.section),
                byte_count(stretch.length).c_str(), grouped(stretch.offset).c_str());
}

void report_listed_entry(const MissingSections& missing)
{
    // A run of one section gets the singular form. First 7 and last 9 give "sections 7 to 9 from
    // offset ...".
    if (missing.first == missing.last)
        std::printf("section %llu at offset %s: missing\n", static_cast<unsigned long long>(missing.first),
                    grouped(missing.offset).c_str());
    else
        std::printf("sections %llu to %llu from offset %s: missing\n", static_cast<unsigned long long>(missing.first),
                    static_cast<unsigned long long>(missing.last), grouped(missing.offset).c_str());
}

void report_misplaced(const Damage& damage, bool wrapped)
{
    for (const MisplacedSection& section : damage.misplaced)
        std::printf("misplaced: section %llu at offset %s holds section %lld\n",
                    static_cast<unsigned long long>(section.section), grouped(section.offset).c_str(),
                    static_cast<long long>(section.holds));
    if (damage.misplaced_count > LISTED)
        std::printf("misplaced: and %s more\n", grouped(damage.misplaced_count - LISTED).c_str());
    // Left out when a wrap was found; report_displacements prints the wrap line, which covers
    // sections that hold others.
    if (!wrapped)
        std::printf("note:      sections holding others were moved, or written to the wrong place\n");
}

// "1 byte before their place: bytes are missing before them".
std::string describe_shift(std::int64_t displacement)
{
    // The line shows only the size of the shift; its sign picks the clause. -512 gives a distance
    // of 512 and "before their place", meaning bytes are missing.
    const std::uint64_t distance = static_cast<std::uint64_t>(displacement < 0 ? -displacement : displacement);
    return byte_count(distance) +
           (displacement < 0 ? " before their place: bytes are missing before them"
                             : " after their place: bytes were inserted before them");
}

void report_displacements(const Displacements& displacements)
{
    // The wrap comes first, and its period appears twice: once as the step between offsets and
    // once as where the medium wraps.
    if (const Wrap& wrap = displacements.wrap; wrap.found)
        std::printf("wrap:      from offset %s on, each offset holds the data written for an offset a multiple of "
                    "%s further on: the medium wraps at %s\n",
                    grouped(wrap.from_offset).c_str(), byte_count(wrap.period).c_str(), byte_count(wrap.period).c_str());
    // One counter runs over both lists, so LISTED caps their lines together and shifted stretches
    // come first. LISTED + 2 stretches in all end with "and 2 more stretches".
    std::size_t listed = 0;
    for (const DisplacedRange& range : displacements.shifted)
        if (++listed <= LISTED)
            std::printf("shifted:   from offset %s, %s stand %s\n", grouped(range.offset).c_str(),
                        byte_count(range.length).c_str(), describe_shift(range.displacement).c_str());
    for (const DisplacedRange& range : displacements.out_of_place)
        if (++listed <= LISTED)
            std::printf("displaced: offset %s, %s, hold the data written for offset %s\n",
                        grouped(range.offset).c_str(), byte_count(range.length).c_str(),
                        grouped(range.written_for()).c_str());
    if (listed > LISTED)
        std::printf("displaced: and %s more stretches\n", grouped(listed - LISTED).c_str());
}

void report_capacity(const VerifyResult& result)
{
    // holds_data_to at or past the expected size means all the data is there; otherwise the line
    // gives the offset where it stops. A wrap period is added to the same line, and the line ends
    // at the final newline.
    if (result.holds_data_to >= result.expected_size)
        std::printf("capacity:  the medium holds all %s of the file's data", byte_count(result.expected_size).c_str());
    else
        std::printf("capacity:  the medium holds the file's data from its start up to offset %s, of %s",
                    grouped(result.holds_data_to).c_str(), byte_count(result.expected_size).c_str());
    if (result.displacements.wrap.found)
        std::printf("; it appears to keep only %s", byte_count(result.displacements.wrap.period).c_str());
    std::printf("\n");
}

// What is wrong, line by line.
void report_damage(const VerifyResult& result, const ExpectedFile& expected_file, std::uint64_t file_size)
{
    // Runs only when the result is not intact. The lines go first difference, size change,
    // truncation, totals, ranges, misplaced, unreadable, stream failure, extra bytes, then the
    // classes, displacements and capacity lines, which every damaged report has.
    const Damage& damage = result.damage;
    const std::uint64_t expected = result.expected_size;
    if (damage.has_difference)
        std::printf("damaged:   first difference at %s\n", describe_difference(damage.first, result.sections).c_str());
    // A file that grew shows both sizes. Otherwise the size changed by shrinking, and the line
    // gives where reading ended instead.
    if (result.size_changed && result.size_at_end > file_size)
        std::printf("changed:   the file changed while it was checked: %s when opened, %s when the reading ended\n",
                    byte_count(file_size).c_str(), byte_count(result.size_at_end).c_str());
    else if (result.size_changed)
        std::printf("changed:   the file changed while it was checked: %s when opened, reading ended at %s\n",
                    byte_count(file_size).c_str(), grouped(result.read_end).c_str());
    // Short of its size even when an earlier byte differs too.
    if (result.read_end < expected && !result.stream_failed)
        std::printf("truncated: the file ends at %s; %s%s expected\n", byte_count(result.read_end).c_str(),
                    expected_file.size_is_lower_bound ? "at least " : "", grouped(expected).c_str());
    if (damage.damaged_sections > 0)
        std::printf("damaged:   %s in %s of %s\n", byte_count(damage.damaged_bytes).c_str(),
                    grouped(damage.damaged_sections).c_str(), counted(result.sections, "section", "sections").c_str());
    report_ranges("damaged:   range", damage.ranges);
    if (damage.misplaced_count > 0)
        report_misplaced(damage, result.displacements.wrap.found);
    // count() includes the range still open, so one unreadable range makes this block print.
    if (damage.unreadable.count() > 0) {
        std::printf("unreadable: %s in %s\n", byte_count(damage.unreadable.bytes()).c_str(),
                    counted(damage.unreadable.count(), "range", "ranges").c_str());
        report_ranges("unreadable: range", damage.unreadable);
    }
    // read_end is the point where the stream failed; the truncation line above is held back in
    // this case.
    if (result.stream_failed)
        std::printf("unreadable: the stream failed at offset %s; nothing after it was checked\n",
                    grouped(result.read_end).c_str());
    if (result.extra_bytes > 0)
        std::printf("damaged:   %s past the expected end at %s\n", byte_count(result.extra_bytes).c_str(),
                    grouped(expected).c_str());
    report_classes(result.classes);
    report_displacements(result.displacements);
    report_capacity(result);
}

// Both report_outcome and describe_verdict go through this, so the outcome lines and the picture's
// title agree on intact.
bool nothing_wrong(const VerifyResult& result)
{
    return result.intact();
}

} // namespace

std::string describe_bytes(const Difference& difference)
{
    return "expected " + describe_byte(difference.expected) + ", found " + describe_byte(difference.found);
}

void report_classes(const BlockClasses& classes)
{
    // The suffix is empty unless some blocks are stale. Intact is given in bytes and the other
    // three as block counts, with the block size at the end.
    const std::string stale =
        classes.stale > 0 ? ", " + grouped(classes.stale) + " of them left by an earlier run" : std::string();
    std::printf("blocks:    %s intact, %s overwritten, %s changed, %s lost%s (in blocks of %s)\n",
                byte_count(classes.intact).c_str(), grouped(classes.overwritten).c_str(),
                grouped(classes.changed).c_str(), grouped(classes.lost).c_str(), stale.c_str(),
                byte_count(CLASS_BLOCK).c_str());
}

void report_read(std::uint64_t bytes_read, double seconds)
{
    // Zero elapsed time gives a speed of 0 and no division.
    const double speed = seconds > 0 ? static_cast<double>(bytes_read) / seconds : 0;
    std::printf("read:      %s in %.3f s, %s on average\n", byte_count(bytes_read).c_str(), seconds,
                text::megabytes_per_second(speed).c_str());
}

void report_file(const char* path, std::uint64_t file_size)
{
    // Escapes the path name and prints through platform::print, not printf.
    platform::print(stdout, "file:      %s, %s\n", text::escaped_name(path).c_str(), byte_count(file_size).c_str());
}

void report_stream(const char* fifo)
{
    // A null name stands for standard input.
    if (fifo == nullptr)
        std::printf("file:      standard input\n");
    else
        platform::print(stdout, "file:      %s, a FIFO read as it comes\n", text::escaped_name(fifo).c_str());
}

void report_mounted_device()
{
    std::printf("note:      the device or a partition of it is mounted: what a file system writes there meanwhile "
                "shows as damage\n");
}

void report_stream_head(std::uint64_t head_bytes)
{
    std::printf("note:      a stream cannot be read twice: the settings come from its first %s, kept in memory\n",
                byte_count(head_bytes).c_str());
}

void report_settings(const Inference& inference, const StatedSettings& stated, std::uint64_t file_size)
{
    const format::FileLayout& layout = inference.expected.layout;
    // With an empty file and no stated size there is nothing to infer from, so no settings or size
    // line follows.
    if (file_size == 0 && !stated.has_size) {
        std::printf("settings:  none to infer: the file is empty\n");
        return;
    }
    const std::string stated_names = stated_list(stated);
    // Stating fill and seed gives "fill, seed stated, the rest inferred".
    const std::string source =
        stated_names.empty() ? "inferred from the file" : stated_names + " stated, the rest inferred";
    std::printf("settings:  %s (%s)\n", format::describe_layout(layout).c_str(), source.c_str());
    // Another fill gives the same bytes. Its checkpoints are named only when they differ from the
    // layout's, and the note says which reading was used.
    if (inference.has_alternative) {
        std::string alternative = format::describe_fill(inference.alternative);
        if (inference.alternative.checkpoints != layout.checkpoints)
            alternative += " with " + format::describe_checkpoints(inference.alternative);
        std::printf("note:      %s gives the same bytes; read as %s\n", alternative.c_str(),
                    format::describe_fill(layout).c_str());
    }
    // Printed when the size was stated, or when the layout's size differs from the file's. A
    // checkpoint giving 1,048,576 for a file of 1,000,000 bytes prints this line.
    if (stated.has_size || layout.file_size != file_size) {
        std::printf("size:      %s%s bytes expected (%s)\n", inference.expected.size_is_lower_bound ? "at least " : "",
                    grouped(layout.file_size).c_str(), stated.has_size ? "stated" : "from the checkpoint's section size");
    }
}

void report_listed(const std::vector<ListedDamage>& listed)
{
    // std::visit sends each entry to the report_listed_entry overload for its alternative; a new
    // alternative of ListedDamage needs an overload above.
    for (const ListedDamage& entry : listed)
        std::visit([](const auto& damage) { report_listed_entry(damage); }, entry);
}

void report_outcome(const VerifyResult& result, const ExpectedFile& expected_file, std::uint64_t file_size,
                    const std::vector<Warning>& warnings)
{
    // The intact line gives read_end, the bytes actually read, as the size.
    if (nothing_wrong(result))
        std::printf("intact:    %s in %s\n", byte_count(result.read_end).c_str(),
                    counted(result.sections, "section", "sections").c_str());
    else
        report_damage(result, expected_file, file_size);
    // Warnings follow either branch, before the read line.
    for (const Warning& warning : warnings)
        std::printf("note:      %s\n", warning.text);
    report_read(result.bytes_read, result.seconds);
}

void report_cached_bytes(std::uint64_t cached)
{
    std::printf("cached:    %s stayed in the page cache, still being written: not read from the medium\n",
                byte_count(cached).c_str());
}

void report_read_through_cache(const char* reason)
{
    std::printf("cached:    read through the system's cache, not from the medium: %s\n", reason);
}

void report_speed(const speed::SpeedFigures& figures)
{
    // A figure set that was not timed prints nothing.
    if (figures.timed)
        std::printf("speed:     %s\n", speed::speed_summary(figures).c_str());
}

std::string describe_verdict(const VerifyResult& result)
{
    const Damage& damage = result.damage;
    if (nothing_wrong(result))
        return "intact, " + byte_count(result.read_end) + " in " + counted(result.sections, "section", "sections");
    // Clauses are added only for nonzero counts, so a file that is only truncated reads just
    // "damaged". Two damaged sections and some extra bytes give "damaged, ... in 2 of N sections,
    // ... past the end".
    std::string verdict = "damaged";
    if (damage.damaged_sections > 0)
        verdict += ", " + byte_count(damage.damaged_bytes) + " in " + grouped(damage.damaged_sections) + " of " +
                   counted(result.sections, "section", "sections");
    if (damage.misplaced_count > 0)
        verdict += ", " + counted(damage.misplaced_count, "section", "sections") + " misplaced";
    if (damage.unreadable.count() > 0)
        verdict += ", " + byte_count(damage.unreadable.bytes()) + " unreadable";
    if (result.extra_bytes > 0)
        verdict += ", " + byte_count(result.extra_bytes) + " past the end";
    return verdict;
}

} // namespace check
