/*
 * Carries one run of the writer from its command line to an exit status. Options are parsed, and
 * help or version is answered alone. A requested picture is claimed before any output exists, and
 * then either a set is written or one output is opened, sized, laid out and filled section by
 * section. write_output allocates the section buffer, writes with a progress line and a region
 * record, and on an interrupt tidies the output and picture before ending by that signal.
 * Otherwise it settles the outcome, draws the picture and reports the summary.
 */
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
#include "write/run_ending.h"
#include "write/run_summary.h"
#include "write/section_writing.h"
#include "write/set_run.h"
#include "write/write_picture.h"

namespace writer {

namespace {

using text::grouped;

// Closes the output and drops the picture first, then tells what is left, and never returns.
// Standard output reports how many bytes it took. A file that received nothing is deleted. Any
// other target keeps the prefix already written.
[[noreturn]] void end_interrupted(const WriteRequest& request, const Output& output, const speed::PlotFile& plot,
                                  const WritingResult& result)
{
    close_output(output);
    speed::abandon_plot_file(plot);
    if (output.standard_output) {
        tell("interrupted; standard output took the first " + grouped(result.written) + " bytes, whole sections");
    } else if (result.written == 0 && !output.device) {
        // Only a named file that is not a device, and that received zero bytes, is removed; a
        // device path stays even when nothing reached it.
        platform::remove_file(request.path);
        tell("interrupted; " + output.shown_name + " removed, nothing was written");
    } else {
        tell("interrupted; " + output.shown_name + " keeps its first " + grouped(result.written) +
             " bytes, whole sections");
    }
    // The process ends by the same signal that stopped it, rather than returning a status.
    platform::end_by_signal(result.signal_number);
}

// How the writing ended, told on standard error when it failed.
Outcome settle_outcome(const WriteRequest& request, const Output& output, WritingResult& result,
                       std::string& failure)
{
    // On failure the message goes both to standard error and into `failure`, which the caller
    // points at the summary's own field.
    if (writing_succeeded(request, output, result))
        return Outcome::written;
    failure = write_error_message(request, output, result);
    tell(failure);
    return Outcome::write_error;
}

int write_output(const WriteRequest& request, const Output& output, const speed::PlotFile& plot,
                 std::uint64_t size, bool output_was_open)
{
    const format::FileLayout layout = layout_for(request, size);
    const util::Pages buffer = section_pages(layout);
    // A buffer that cannot be allocated refuses before any byte is written: the output is given
    // up, the picture dropped, and the status is a write error.
    if (!buffer.allocated()) {
        give_up_output(request, output);
        speed::abandon_plot_file(plot);
        return STATUS_WRITE_ERROR;
    }
    format::SectionBuilder builder = format::make_section_builder(layout, buffer.data(), buffer.length());
    companion::ProgressLine progress = companion::begin_progress("wrote", request.progress, size);
    speed::RegionRecord regions = speed::RegionRecord::of_size(size);
    // Writing starts at position 0; the flag passed is false only for standard output.
    WritingResult result = write_sections(output.handle, !output.standard_output, builder, progress, regions, 0);
    const double seconds = companion::end_progress(progress, result.written);
    if (result.end == WritingEnd::interrupted)
        end_interrupted(request, output, plot, result);

    // The outcome starts as written and is overwritten at once by settle_outcome, so a failure
    // also sets summary.failure.
    RunSummary summary{request, output, layout, result, seconds, regions, Outcome::written, ""};
    summary.outcome = settle_outcome(request, output, result, summary.failure);
    // The picture is drawn for failed writes as well as successful ones.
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
    // Skipped for standard output, since then no file at request.path is written.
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
    // When both are asked for, help is printed and version is not.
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
    // Without system randomness, the clock's raw double bits are copied into the word and passed
    // through format::mix_word.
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
    // A stated period of 0 counts as unstated, so the plan's period is used.
    layout.letter_period = request.letter_period != 0 ? request.letter_period : plan.letter_period;
    // The tag and set size are set only for fills that take a seed; other fills keep the layout's
    // defaults.
    if (format::fill_of(layout.fill_mode).takes_seed) {
        // A given seed gives the same tag on every run, while without one each run draws a fresh
        // tag.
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
    // Claimed before the set or the file is opened, so a refused picture leaves no output behind.
    if (request.plot_path != nullptr && !claim_picture(request, plot))
        return STATUS_REFUSED;
    if (request.set)
        return write_set(request, plot, output_was_open);
    Output output;
    std::uint64_t size = 0;
    if (!open_output(request, output_was_open, output)) {
        speed::abandon_plot_file(plot);
        return STATUS_REFUSED;
    }
    // settle_size fills `size`; if it fails, both the picture and the opened output are given up.
    if (!settle_size(request, output, size)) {
        speed::abandon_plot_file(plot);
        give_up_output(request, output);
        return STATUS_REFUSED;
    }
    return write_output(request, output, plot, size, output_was_open);
}

} // namespace writer
