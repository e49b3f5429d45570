/*
 * Turns a check's results into one line of JSON text. json_report writes, in a fixed order, the
 * subject, the settings the inference chose, the verdict with damage and classes, the listed
 * damage when asked, the warnings, the cache state, and then the reading totals and regions. Each
 * helper adds keys to the one JsonWriter, inside whatever object is open when it is called, so the
 * order of calls sets where each key lands. json_error writes a short object with the same program
 * and version keys and an error verdict. Both texts end with a newline.
 */
#include "check/json_report.h"

#include <cinttypes>
#include <cstdio>

#include "generate/fills.h"
#include "speed/region_json.h"
#include "text/json_writer.h"

namespace check {

namespace {

using text::JsonWriter;

// Gives the value of each "source" key: "stated" when the user gave the setting, "inferred" when
// the inference found it.
const char* source(bool stated)
{
    return stated ? "stated" : "inferred";
}

void write_fill_settings(JsonWriter& json, const format::FileLayout& layout, const StatedSettings& stated)
{
    const format::Fill& fill = format::fill_of(layout.fill_mode);
    json.begin_object("fill");
    json.string("value", fill.name);
    json.string("source", source(stated.has_fill_mode));
    json.end_object();
    // LONGER_THAN_ANY_SECTION is a marker, not a length, so it is written as a null value with
    // longer_than_a_section true. A fill that takes no letter period also gets null, but with the
    // flag false.
    const bool longer = fill.takes_letter_period && layout.letter_period == format::LONGER_THAN_ANY_SECTION;
    json.begin_object("letter_period");
    if (fill.takes_letter_period && !longer)
        json.number("value", layout.letter_period);
    else
        json.null("value");
    json.boolean("longer_than_a_section", longer);
    json.string("source", source(stated.has_letter_period));
    json.end_object();
    // The fill byte gets a number only for fills that take one, and null for all others.
    json.begin_object("fill_byte");
    if (fill.takes_fill_byte)
        json.number("value", layout.fill_byte);
    else
        json.null("value");
    json.string("source", source(stated.has_fill_byte));
    json.end_object();
    json.begin_object("tag");
    // A tag is written only for fills that take a seed.
    if (fill.takes_seed) {
        // As hex digits: a JSON number loses 64-bit values.
        char tag[24];
        // The tag is padded to 16 lowercase hex digits, so a tag of 255 is written as
        // "00000000000000ff". The 24-byte buffer holds those digits and the terminator.
        std::snprintf(tag, sizeof tag, "%016" PRIx64, layout.tag);
        json.string("value", tag);
    } else {
        json.null("value");
    }
    json.string("source", stated.has_tag ? "stated" : "inferred");
    json.end_object();
}

// Names the other settings that give the same bytes. Only the fill, the fill byte (when that fill
// takes one) and the checkpoints are written; the letter period and the tag are not.
void write_alternative(JsonWriter& json, const format::FileLayout& alternative)
{
    const format::Fill& fill = format::fill_of(alternative.fill_mode);
    json.begin_object("same_bytes_as");
    json.string("fill", fill.name);
    if (fill.takes_fill_byte)
        json.number("fill_byte", alternative.fill_byte);
    json.boolean("checkpoints", alternative.checkpoints);
    json.end_object();
}

// Section size is always marked inferred. The expected_size object holds only the at_least flag
// and its source, because the size itself is written with the outcome.
void write_settings(JsonWriter& json, const Inference& inference, const StatedSettings& stated,
                    const CheckedSubject& subject)
{
    const format::FileLayout& layout = inference.expected.layout;
    json.begin_object("settings");
    write_fill_settings(json, layout, stated);
    json.begin_object("checkpoints");
    json.boolean("value", layout.checkpoints);
    json.string("source", source(stated.has_checkpoints));
    json.end_object();
    json.begin_object("section_size");
    json.number("value", layout.section_size);
    json.string("source", "inferred");
    json.end_object();
    json.begin_object("expected_size");
    json.boolean("at_least", inference.expected.size_is_lower_bound);
    json.string("source", stated.has_size ? "stated" : "inferred");
    json.end_object();
    // A stream could only be judged by its head, while other files were judged by sections sampled
    // across them.
    json.string("inferred_from", subject.stream ? "stream_head" : "sampled_sections");
    if (inference.has_alternative)
        write_alternative(json, inference.alternative);
    json.end_object();
}

// Only ranges.first() is written. The callers add a separate *_total count, so a reader can tell
// how many ranges were left out.
void write_ranges(JsonWriter& json, const char* key, const RangeList& ranges)
{
    json.begin_array(key);
    for (const ByteRange& range : ranges.first()) {
        json.begin_object();
        json.number("offset", range.offset);
        json.number("length", range.length);
        json.end_object();
    }
    json.end_array();
}

// END_OF_FILE stands for a byte that was not there, and it is written as null rather than as a
// number.
void write_byte(JsonWriter& json, const char* key, int byte)
{
    if (byte == END_OF_FILE)
        json.null(key);
    else
        json.number(key, static_cast<std::uint64_t>(byte));
}

// A subject without a path gets a null "file" key. A stream's size when opened is always null.
void write_subject(JsonWriter& json, const CheckedSubject& subject)
{
    if (subject.path == nullptr)
        json.null("file");
    else
        json.path("file", subject.path);
    json.boolean("stream", subject.stream);
    json.boolean("device", subject.device);
    if (subject.stream)
        json.null("size_when_opened");
    else
        json.number("size_when_opened", subject.size);
}

// The key is written as null when there is no difference, so it is always present.
void write_first_difference(JsonWriter& json, const Damage& damage)
{
    if (!damage.has_difference) {
        json.null("first_difference");
        return;
    }
    json.begin_object("first_difference");
    json.number("offset", damage.first.offset);
    json.number("section", damage.first.section);
    write_byte(json, "expected", damage.first.expected);
    write_byte(json, "found", damage.first.found);
    json.end_object();
}

// Each misplaced entry gives the section found at the offset and, as "holds", the section whose
// bytes it carries. The full count comes from misplaced_count, apart from the listed entries.
void write_damage(JsonWriter& json, const Damage& damage)
{
    write_first_difference(json, damage);
    json.number("damaged_bytes", damage.damaged_bytes);
    json.number("damaged_sections", damage.damaged_sections);
    write_ranges(json, "damaged_ranges", damage.ranges);
    json.number("damaged_ranges_total", damage.ranges.count());
    json.begin_array("misplaced_sections");
    for (const MisplacedSection& section : damage.misplaced) {
        json.begin_object();
        json.number("section", section.section);
        json.number("offset", section.offset);
        json.number("holds", static_cast<std::uint64_t>(section.holds));
        json.end_object();
    }
    json.end_array();
    json.number("misplaced_sections_total", damage.misplaced_count);
    write_ranges(json, "unreadable_ranges", damage.unreadable);
    json.number("unreadable_ranges_total", damage.unreadable.count());
    json.number("unreadable_bytes", damage.unreadable.bytes());
}

// At most LISTED displaced ranges are written, while displaced_ranges_total counts all of them.
void write_classes(JsonWriter& json, const VerifyResult& result)
{
    write_block_classes(json, result.classes);
    const Wrap& wrap = result.displacements.wrap;
    write_wrap(json, wrap);
    json.begin_array("displaced_ranges");
    for (std::size_t i = 0; i < result.displaced.size() && i < LISTED; ++i) {
        const DisplacedRange& range = result.displaced[i];
        json.begin_object();
        json.number("offset", range.offset);
        json.number("length", range.length);
        json.number("written_for", range.written_for());
        json.end_object();
    }
    json.end_array();
    json.number("displaced_ranges_total", result.displaced.size());
    json.begin_object("capacity");
    json.number("holds_data_to", result.holds_data_to);
    // The real size is the wrap period, and it is known only when a wrap was found.
    if (wrap.found)
        json.number("real_size", wrap.period);
    else
        json.null("real_size");
    json.end_object();
}

// write_listed uses std::visit to pick among these overloads by the entry's type. Each overload
// writes a "kind" string first and then its own fields.
void write_listed_entry(JsonWriter& json, const DifferingSection& section)
{
    json.string("kind", "differs");
    json.number("section", section.first.section);
    json.number("offset", section.start);
    json.number("differing_bytes", section.differing);
    json.number("first_difference", section.first.offset);
    write_byte(json, "expected", section.first.expected);
    write_byte(json, "found", section.first.found);
    // "holds" names another section only when this one holds a different section's bytes;
    // otherwise it is null.
    if (section.misplaced)
        json.number("holds", static_cast<std::uint64_t>(section.named_section));
    else
        json.null("holds");
}

void write_listed_entry(JsonWriter& json, const UnreadableStretch& stretch)
{
    json.string("kind", "unreadable");
    json.number("section", stretch.section);
    json.number("offset", stretch.offset);
    json.number("length", stretch.length);
}

// A run of missing sections is given by its first and last section numbers and the offset where
// the run starts.
void write_listed_entry(JsonWriter& json, const MissingSections& missing)
{
    json.string("kind", "missing");
    json.number("section", missing.first);
    json.number("last_section", missing.last);
    json.number("offset", missing.offset);
}

void write_outcome(JsonWriter& json, const VerifyResult& result)
{
    // The verdict comes only from result.intact(); the other counts below do not change it.
    json.string("verdict", result.intact() ? "intact" : "damaged");
    json.number("expected_size", result.expected_size);
    json.number("read_end", result.read_end);
    // A short read caused by a failed stream is reported under stream_failed, not as truncation.
    // For example, expected_size 1000 and read_end 600 with a working stream gives truncated true.
    json.boolean("truncated", result.read_end < result.expected_size && !result.stream_failed);
    json.boolean("size_changed", result.size_changed);
    json.boolean("stream_failed", result.stream_failed);
    json.number("extra_bytes", result.extra_bytes);
    json.number("sections", result.sections);
    write_damage(json, result.damage);
    write_classes(json, result);
}

} // namespace

void write_block_classes(JsonWriter& json, const BlockClasses& classes)
{
    json.number("intact_bytes", classes.intact);
    json.number("overwritten_bytes", classes.overwritten);
    json.number("changed_bytes", classes.changed);
    json.number("lost_bytes", classes.lost);
    json.number("stale_bytes", classes.stale);
}

// When no wrap was found, the "wrap" key is null instead of an object.
void write_wrap(JsonWriter& json, const Wrap& wrap)
{
    if (wrap.found) {
        json.begin_object("wrap");
        json.number("from_offset", wrap.from_offset);
        json.number("period", wrap.period);
        json.end_object();
    } else {
        json.null("wrap");
    }
}

// Each entry gets its own object, filled by the overload that matches the entry's kind.
void write_listed(JsonWriter& json, const std::vector<ListedDamage>& listed)
{
    json.begin_array("listed_damage");
    for (const ListedDamage& entry : listed) {
        json.begin_object();
        std::visit([&json](const auto& damage) { write_listed_entry(json, damage); }, entry);
        json.end_object();
    }
    json.end_array();
}

std::string json_report(const CheckedSubject& subject, const Inference& inference, const StatedSettings& stated,
                        const VerifyResult& result, const std::vector<Warning>& warnings, bool list_all)
{
    JsonWriter json;
    json.begin_object();
    json.string("program", "filegen-check");
    json.string("version", FILEGEN_VERSION);
    write_subject(json, subject);
    write_settings(json, inference, stated, subject);
    write_outcome(json, result);
    // The listed damage appears only when list_all is set; the totals and summary ranges are
    // always written.
    if (list_all)
        write_listed(json, result.listed);
    json.begin_array("warnings");
    for (const Warning& warning : warnings)
        json.string({}, warning.code);
    json.end_array();
    json.begin_object("cache");
    json.boolean("cached", subject.cached);
    // A missing cache reason is written as null, so the key is always present.
    if (subject.cache_reason != nullptr)
        json.string("reason", subject.cache_reason);
    else
        json.null("reason");
    json.number("undroppable_bytes", subject.undroppable_bytes);
    json.end_object();
    json.number("bytes_read", result.bytes_read);
    json.real("seconds", result.seconds);
    // Appends the per-region reading figures with speed::write_regions, counting them by bytes
    // read like the total above.
    speed::write_regions(json, result.regions.regions(), "bytes_read", true);
    json.end_object();
    return json.text() + "\n";
}

// Writes the message and exit status under the same program and version keys as a full report.
// This lets a reader tell an error from a verdict by the "verdict" key alone.
std::string json_error(const std::string& message, int status)
{
    JsonWriter json;
    json.begin_object();
    json.string("program", "filegen-check");
    json.string("version", FILEGEN_VERSION);
    json.string("verdict", "error");
    json.string("message", message);
    json.number("status", static_cast<std::uint64_t>(status));
    json.end_object();
    return json.text() + "\n";
}

} // namespace check
