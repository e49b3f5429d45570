#include "write/write_run.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "companion/output_stream.h"
#include "companion/usage.h"
#include "generate/fills.h"
#include "generate/random_fill.h"
#include "generate/section_builder.h"
#include "platform/platform.h"
#include "speed/plot_file.h"
#include "speed/region_record.h"
#include "text/escaped_name.h"
#include "text/number_text.h"
#include "util/pages.h"
#include "write/output_target.h"
#include "write/run_summary.h"
#include "write/section_writing.h"
#include "write/write_picture.h"

namespace writer {

namespace {

constexpr int STATUS_WRITTEN = 0;
constexpr int STATUS_WRITE_ERROR = 1;
constexpr int STATUS_REFUSED = 2;

using text::grouped;

[[noreturn]] void end_interrupted(const WriteRequest& request, const Output& output, const speed::PlotFile& plot,
                                  const WritingResult& result)
{
    close_output(output);
    speed::abandon_plot_file(plot);
    if (output.standard_output) {
        tell("interrupted; standard output took the first " + grouped(result.written) + " bytes, whole sections");
    } else if (result.written == 0 && !output.device) {
        platform::remove_file(request.path);
        tell("interrupted; " + output.shown_name + " removed, nothing was written");
    } else {
        tell("interrupted; " + output.shown_name + " keeps its first " + grouped(result.written) +
             " bytes, whole sections");
    }
    platform::end_by_signal(result.signal_number);
}

// The picture of the write, when one was asked for. A picture that cannot
// be written makes a run that wrote the file a failure all the same: a
// script asked for both.
void draw_picture(const speed::PlotFile& plot, RunSummary& summary)
{
    const WriteRequest& request = summary.request;
    if (request.plot_path == nullptr)
        return;
    const std::string verdict =
        summary.outcome == Outcome::written ? "written" : "write error at offset " + grouped(summary.result.kept);
    std::string failure;
    const char* name = summary.output.standard_output ? "standard output" : request.path;
    const std::string svg = write_plot_svg(name, summary.layout, summary.regions, summary.result.kept, verdict);
    if (speed::write_plot_file(plot, svg, failure))
        return;
    speed::abandon_plot_file(plot);
    const std::string message = "cannot write the picture " + text::escaped_name(request.plot_path) + ": " + failure;
    if (summary.outcome == Outcome::written) {
        summary.outcome = Outcome::picture_error;
        summary.failure = message;
    }
    tell(message);
}

// Why the summary went nowhere, and what became of the file.
std::string summary_lost(const RunSummary& summary, bool output_was_open)
{
    const std::string why = output_was_open ? "cannot write the summary to standard output"
                                            : "standard output is closed: the summary cannot be written";
    return summary.outcome == Outcome::written ? why + "; " + summary.output.shown_name + " is written" : why;
}

// The summary, on standard output, or on standard error when the file went
// to standard output. One that cannot be written fails the run: a script
// would take a status for a summary nobody saw.
int tell_summary(const RunSummary& summary, bool output_was_open)
{
    const bool on_error_stream = summary.output.standard_output;
    std::FILE* stream = on_error_stream ? stderr : stdout;
    const int status = summary.outcome == Outcome::written ? STATUS_WRITTEN : STATUS_WRITE_ERROR;
    if (summary.request.json)
        std::fputs(summary_json(summary).c_str(), stream);
    else if (summary.outcome != Outcome::write_error)
        print_summary(stream, summary);
    else
        return status; // The write error's message says all a line would.
    if (companion::all_written(stream) && (on_error_stream || output_was_open))
        return status;
    if (!on_error_stream)
        tell(summary_lost(summary, output_was_open));
    return STATUS_WRITE_ERROR;
}

// How the writing ended, told on standard error when it failed.
Outcome settle_outcome(const WriteRequest& request, const Output& output, WritingResult& result,
                       std::string& failure)
{
    const bool closed = close_output(output);
    // A full volume is where --size free was to end: metadata took its
    // share of what was free.
    const bool volume_filled = result.end == WritingEnd::volume_full && request.size_free;
    if ((result.end == WritingEnd::complete || volume_filled) && closed)
        return Outcome::written;
    if (result.end == WritingEnd::complete || volume_filled)
        result.reason = "the close reported a failure";
    failure = write_error_message(request, output, result);
    tell(failure);
    return Outcome::write_error;
}

int write_output(const WriteRequest& request, const Output& output, const speed::PlotFile& plot,
                 std::uint64_t size, bool output_was_open)
{
    const format::FileLayout layout = layout_for(request, size);
    const util::Pages buffer(format::section_buffer_bytes(layout));
    if (!buffer.allocated()) {
        tell("no memory for a section of " + grouped(layout.section_size) + " bytes");
        give_up_output(request, output);
        speed::abandon_plot_file(plot);
        return STATUS_WRITE_ERROR;
    }
    format::SectionBuilder builder = format::make_section_builder(layout, buffer.data(), buffer.length());
    companion::ProgressLine progress = companion::begin_progress("wrote", request.progress, size);
    speed::RegionRecord regions = speed::RegionRecord::of_size(size);
    WritingResult result = write_sections(output.handle, !output.standard_output, builder, progress, regions);
    const double seconds = companion::end_progress(progress, result.written);
    if (result.end == WritingEnd::interrupted)
        end_interrupted(request, output, plot, result);

    RunSummary summary{request, output, layout, result, seconds, regions, Outcome::written, ""};
    summary.outcome = settle_outcome(request, output, result, summary.failure);
    draw_picture(plot, summary);
    return tell_summary(summary, output_was_open);
}

// Made sure of before the file: a picture that cannot be written, or one
// that would land on the file itself (named twice, or through a link),
// refuses the run before anything is written.
bool claim_picture(const WriteRequest& request, speed::PlotFile& plot)
{
    std::string failure;
    const std::string name = text::escaped_name(request.plot_path);
    if (!speed::claim_plot_file(plot, request.plot_path, failure)) {
        tell("cannot write the picture " + name + ": " + failure);
        return false;
    }
    if (!request.to_standard_output && platform::same_file(request.plot_path, request.path)) {
        speed::abandon_plot_file(plot);
        tell("the picture " + name + " would be written over the file it is of");
        return false;
    }
    return true;
}

// --help and --version, on standard output.
int tell_about_program(const WriteRequest& request)
{
    std::fputs(request.help ? write_usage().c_str() : companion::version_line("filegen-write").c_str(), stdout);
    if (companion::all_written(stdout))
        return STATUS_WRITTEN;
    tell("cannot write to standard output");
    return STATUS_WRITE_ERROR;
}

} // namespace

namespace {

// A tag no earlier run is likely to have had: from the system's randomness,
// or, where it gives none, from the clock.
std::uint64_t run_tag()
{
    std::uint64_t bits = 0;
    if (platform::random_bits(bits))
        return bits;
    const double now = platform::monotonic_seconds();
    std::memcpy(&bits, &now, sizeof bits);
    return format::mix_word(bits);
}

} // namespace

format::FileLayout layout_for(const WriteRequest& request, std::uint64_t size)
{
    format::FileLayout layout;
    layout.fill_mode = request.fill_mode;
    layout.fill_byte = request.fill_byte;
    layout.checkpoints = request.checkpoints;
    layout.file_size = size;
    const format::SectionPlan plan = format::sections_for(size);
    layout.section_size = plan.section_size;
    layout.letter_period = request.letter_period != 0 ? request.letter_period : plan.letter_period;
    if (format::fill_of(layout.fill_mode).takes_seed) {
        layout.tag = request.seed.has_value() ? format::tag_for_seed(*request.seed) : run_tag();
        // Written until the volume is full, the set's size is known only
        // when it is: the marks say so with 0.
        layout.set_size = request.size_free ? 0 : size;
    }
    return layout;
}

int run_write(int argc, char** argv, bool output_was_open)
{
    // Before the file exists: an interrupt from here on leaves no empty
    // file behind.
    platform::note_ending_signals();

    WriteRequest request;
    std::string error;
    if (!parse_write_options(argc, argv, request, error)) {
        tell(error);
        std::fprintf(stderr, "Try 'filegen-write --help'.\n");
        return STATUS_REFUSED;
    }
    if (request.help || request.version)
        return tell_about_program(request);

    speed::PlotFile plot;
    if (request.plot_path != nullptr && !claim_picture(request, plot))
        return STATUS_REFUSED;
    Output output;
    std::uint64_t size = 0;
    if (!open_output(request, output_was_open, output)) {
        speed::abandon_plot_file(plot);
        return STATUS_REFUSED;
    }
    if (!settle_size(request, output, size)) {
        speed::abandon_plot_file(plot);
        give_up_output(request, output);
        return STATUS_REFUSED;
    }
    return write_output(request, output, plot, size, output_was_open);
}

} // namespace writer
