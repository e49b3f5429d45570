/*
 * Builds the run's JSON summary as one object whose keys are the same on every run. Null stands in
 * for settings the fill does not use, for the set when a single file was written, and for a
 * picture nobody asked for. summary_json writes the top-level fields and calls the helpers in a
 * fixed order, so the keys always come in the same sequence.
 */
#include <cinttypes>
#include <cstdio>

#include "generate/fills.h"
#include "speed/region_json.h"
#include "text/json_writer.h"
#include "write/run_summary.h"
#include "write/set_plan.h"

namespace writer {

namespace {

const char* outcome_name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::written:
        return "written";
    case Outcome::write_error:
        return "write_error";
    case Outcome::picture_error:
        return "picture_error";
    }
    // Reached only for a value outside the three named outcomes.
    return "";
}

void write_settings(text::JsonWriter& json, const RunSummary& summary)
{
    const format::FileLayout& layout = summary.layout;
    const format::Fill& fill = format::fill_of(layout.fill_mode);
    json.begin_object("settings");
    json.string("fill", fill.name);
    if (fill.takes_letter_period)
        json.number("letter_period", layout.letter_period);
    else
        json.null("letter_period");
    if (fill.takes_fill_byte)
        json.number("fill_byte", layout.fill_byte);
    else
        json.null("fill_byte");
    if (fill.takes_seed) {
        // As hex digits: a JSON number loses 64-bit values.
        char tag[24];
        // Zero-padded to sixteen hex digits: a tag of 0x2a becomes "000000000000002a".
        std::snprintf(tag, sizeof tag, "%016" PRIx64, layout.tag);
        json.string("tag", tag);
        json.number("set_size", layout.set_size);
    } else {
        json.null("tag");
        json.null("set_size");
    }
    json.boolean("checkpoints", layout.checkpoints);
    json.number("section_size", layout.section_size);
    json.number("size", layout.file_size);
    json.boolean("size_free", summary.request.size_free);
    json.end_object();
}

void write_set(text::JsonWriter& json, const RunSummary& summary)
{
    if (summary.set == nullptr) {
        json.null("set");
        return;
    }
    json.begin_object("set");
    json.path("directory", summary.request.path);
    json.number("files", summary.set->files);
    // An unlimited part size is written as null rather than as the marker value.
    if (summary.set->part_size == NO_PART_LIMIT)
        json.null("part_size");
    else
        json.number("part_size", summary.set->part_size);
    json.number("bytes_written", summary.result.written);
    json.end_object();
}

void write_picture(text::JsonWriter& json, const RunSummary& summary)
{
    if (summary.request.plot_path == nullptr) {
        json.null("picture");
        return;
    }
    json.begin_object("picture");
    json.path("file", summary.request.plot_path);
    // False only when the picture itself failed; a run that ended in a write error still draws its
    // picture.
    json.boolean("written", summary.outcome != Outcome::picture_error);
    json.end_object();
}

} // namespace

std::string summary_json(const RunSummary& summary)
{
    const WritingResult& result = summary.result;
    text::JsonWriter json;
    json.begin_object();
    json.string("program", "filegen-write");
    json.string("version", FILEGEN_VERSION);
    // A set or standard output has no single file to name; a set's directory goes under "set"
    // instead.
    if (summary.output.standard_output || summary.set != nullptr)
        json.null("file");
    else
        json.path("file", summary.request.path);
    json.boolean("standard_output", summary.output.standard_output);
    write_set(json, summary);
    write_settings(json, summary);
    json.string("outcome", outcome_name(summary.outcome));
    if (summary.failure.empty())
        json.null("message");
    else
        json.string("message", summary.failure);
    json.boolean("volume_filled", result.end == WritingEnd::volume_full);
    json.number("bytes_written", result.written);
    json.number("bytes_kept", result.kept);
    json.real("seconds", summary.seconds);
    // Rounded to the nearest byte: 1,000 bytes in 3 s gives 333.33 + 0.5, which truncates to 333.
    // When no time has passed, the value is 0 instead of a division by zero.
    json.number("bytes_per_second",
                summary.seconds > 0 ? static_cast<std::uint64_t>(static_cast<double>(result.written) / summary.seconds + 0.5)
                                    : 0);
    write_picture(json, summary);
    speed::write_regions(json, summary.regions.regions(), "bytes_written", false);
    json.end_object();
    // The newline puts the object on a line of its own.
    return json.text() + "\n";
}

} // namespace writer
