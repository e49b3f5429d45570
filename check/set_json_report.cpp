/*
 * Builds the JSON report on a set check as one object. It holds the program and version, the set's
 * description, the verdict and sizes, and the damage and class totals in set offsets. It then
 * lists the files that are missing, foreign, misplaced, truncated or extra, followed by one entry
 * per file as read. Each set offset written is paired with its file and the offset within it
 * through place_in_set. The order of the calls in set_json_report fixes the order of the keys in
 * the output.
 */
#include "check/set_json_report.h"

#include <cinttypes>
#include <cstdio>

#include "check/json_report.h"
#include "companion/set_files.h"
#include "text/json_writer.h"

namespace check {

namespace {

using text::JsonWriter;

std::string hex_tag(std::uint64_t tag)
{
    // Sixteen zero-padded hex digits, so every tag prints at the same width; 24 bytes holds them
    // and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, tag);
    return text;
}

// The set's offset, and the file and offset in it: `prefix` names both.
void write_place(JsonWriter& json, const SetPlan& plan, const std::string& prefix, std::uint64_t offset)
{
    const PlaceInSet place = place_in_set(plan, offset);
    json.number(prefix.empty() ? "offset" : prefix, offset);
    json.string(prefix.empty() ? "file" : prefix + "_file", place.file);
    json.number(prefix.empty() ? "file_offset" : prefix + "_file_offset", place.offset);
}

void write_set(JsonWriter& json, const CheckRequest& request, const SetPlan& plan)
{
    json.begin_object("set");
    json.path("directory", request.path);
    json.begin_array("parts");
    // Only the files found are listed, while expected_parts counts those the set's size reaches
    // into, so the two can differ.
    for (const SetPart& part : plan.parts)
        if (part.present)
            json.string({}, part.name);
    json.end_array();
    json.number("expected_parts", plan.files_in_set());
    json.number("part_size", plan.part_size);
    json.string("tag", hex_tag(plan.tag));
    json.number("set_size", plan.set_size);
    json.end_object();
}

void write_ranges(JsonWriter& json, const SetPlan& plan, const char* key, const SetRanges& ranges)
{
    json.begin_array(key);
    // Only the kept first ranges are written; the caller writes the totals beside them.
    for (const ByteRange& range : ranges.first) {
        json.begin_object();
        write_place(json, plan, "", range.offset);
        json.number("length", range.length);
        json.end_object();
    }
    json.end_array();
}

void write_first_difference(JsonWriter& json, const SetResult& set)
{
    // Files are scanned in set order, so the first file with a difference gives the set's first
    // difference, its offset moved into set offsets; a set with no difference writes null.
    for (std::size_t i = 0; i < set.parts.size(); ++i) {
        const Damage& damage = set.parts[i].damage;
        if (!damage.has_difference)
            continue;
        json.begin_object("first_difference");
        write_place(json, set.plan, "", set.plan.parts[i].start + damage.first.offset);
        json.number("section", damage.first.section);
        json.end_object();
        return;
    }
    json.null("first_difference");
}

void write_damage(JsonWriter& json, const SetResult& set)
{
    write_first_difference(json, set);
    json.number("damaged_bytes", set.damaged_bytes);
    json.number("damaged_sections", set.damaged_sections);
    write_ranges(json, set.plan, "damaged_ranges", set.ranges);
    json.number("damaged_ranges_total", set.ranges.count);
    write_ranges(json, set.plan, "unreadable_ranges", set.unreadable);
    json.number("unreadable_ranges_total", set.unreadable.count);
    json.number("unreadable_bytes", set.unreadable.bytes);
}

void write_displaced(JsonWriter& json, const SetResult& set)
{
    write_wrap(json, set.displacements.wrap);
    json.begin_array("displaced_ranges");
    // Capped at LISTED like the other lists, while displaced_ranges_total still gives the full
    // count.
    for (std::size_t i = 0; i < set.displaced.size() && i < LISTED; ++i) {
        const DisplacedRange& range = set.displaced[i];
        json.begin_object();
        write_place(json, set.plan, "", range.offset);
        json.number("length", range.length);
        // The place the displaced bytes were written for, with its own file and offset.
        write_place(json, set.plan, "written_for", range.written_for());
        json.end_object();
    }
    json.end_array();
    json.number("displaced_ranges_total", set.displaced.size());
}

void write_classes(JsonWriter& json, const SetResult& set)
{
    write_block_classes(json, set.classes);
    write_displaced(json, set);
    json.begin_object("capacity");
    json.number("holds_data_to", set.holds_data_to);
    // Lost and overwritten bytes are reported together as one capacity figure.
    json.number("lost_or_overwritten", set.classes.lost + set.classes.overwritten);
    // real_size is the period of a found wrap, and null when no wrap was found.
    if (set.displacements.wrap.found)
        json.number("real_size", set.displacements.wrap.period);
    else
        json.null("real_size");
    json.end_object();
}

// The files `pick` chooses, each with its name and what `write` adds.
template <typename Pick, typename Write>
void write_parts(JsonWriter& json, const char* key, const SetPlan& plan, Pick pick, Write write)
{
    // pick and write run once per planned file, in plan order, so every list keeps the set's file
    // order.
    json.begin_array(key);
    for (const SetPart& part : plan.parts)
        if (pick(part)) {
            json.begin_object();
            json.string("file", part.name);
            write(part);
            json.end_object();
        }
    json.end_array();
}

// The files that are not there, hold what is not theirs, or are too short
// or too many.
void write_odd_parts(JsonWriter& json, const SetPlan& plan)
{
    write_parts(json, "missing_parts", plan, [](const SetPart& part) { return part.missing(); },
                [&json](const SetPart& part) {
                    json.number("offset", part.start);
                    json.number("length", part.expected_size);
                });
    write_parts(json, "foreign_parts", plan, [&plan](const SetPart& part) { return part.foreign(plan.tag); },
                [&json](const SetPart& part) {
                    // A foreign file may hold no mark at all, and its tag is then written as null.
                    if (part.marks.found)
                        json.string("tag", hex_tag(part.marks.tag));
                    else
                        json.null("tag");
                });
    write_parts(json, "misplaced_parts", plan, [&plan](const SetPart& part) { return part.holds_another(plan.tag); },
                [&json](const SetPart& part) { json.string("holds", companion::part_name(part.marks.file_number)); });
    write_parts(
        json, "truncated_parts", plan,
        [](const SetPart& part) { return part.present && !part.past_the_end && part.size < part.expected_size; },
        [&json](const SetPart& part) {
            json.number("size", part.size);
            json.number("expected_size", part.expected_size);
        });
    write_parts(json, "extra_parts", plan, [](const SetPart& part) { return part.present && part.past_the_end; },
                [&json](const SetPart& part) { json.number("size", part.size); });
}

// Each file as read, and every damaged section of it when asked for.
void write_files(JsonWriter& json, const SetResult& set, bool list_all)
{
    json.begin_array("files");
    for (std::size_t i = 0; i < set.parts.size(); ++i) {
        const SetPart& part = set.plan.parts[i];
        const VerifyResult& result = set.parts[i];
        // Planned files that are absent past the end get no entry, but files missing within the
        // set are listed with present false.
        if (!part.present && part.past_the_end)
            continue;
        json.begin_object();
        json.string("file", part.name);
        json.number("offset", part.start);
        json.number("expected_size", part.expected_size);
        json.boolean("present", part.present);
        json.boolean("past_the_end", part.past_the_end);
        json.number("size", part.size);
        // Truncation is judged only for present files within the set, by where reading stopped
        // against the expected size.
        json.boolean("truncated", part.present && !part.past_the_end && result.read_end < part.expected_size);
        json.number("extra_bytes", result.extra_bytes);
        // Only a present file within the set can be intact, so missing and extra files are always
        // reported as damaged.
        json.string("verdict", part.present && !part.past_the_end && result.intact() ? "intact" : "damaged");
        if (list_all)
            write_listed(json, result.listed);
        json.end_object();
    }
    json.end_array();
}

} // namespace

std::string set_json_report(const CheckRequest& request, const SetResult& set)
{
    JsonWriter json;
    json.begin_object();
    json.string("program", "filegen-check");
    json.string("version", FILEGEN_VERSION);
    write_set(json, request, set.plan);
    json.string("verdict", set.intact() ? "intact" : "damaged");
    json.number("expected_size", set.plan.expected_size);
    json.number("sections", set.sections);
    write_damage(json, set);
    write_classes(json, set);
    write_odd_parts(json, set.plan);
    write_files(json, set, request.list_all);
    json.begin_array("warnings");
    // warnings is written as an empty array, so the key is present in every report.
    json.end_array();
    json.begin_object("cache");
    // cached is true when any file was read through the page cache, as check_set kept the reason.
    json.boolean("cached", set.cache_reason != nullptr);
    if (set.cache_reason != nullptr)
        json.string("reason", set.cache_reason);
    else
        json.null("reason");
    json.number("undroppable_bytes", set.undroppable);
    json.end_object();
    json.number("bytes_read", set.bytes_read);
    json.real("seconds", set.seconds);
    json.end_object();
    // The report text ends with a newline.
    return json.text() + "\n";
}

} // namespace check
