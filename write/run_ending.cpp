#include "write/run_ending.h"

#include <cstdio>

#include "companion/output_stream.h"
#include "text/escaped_name.h"
#include "text/number_text.h"
#include "write/write_picture.h"

namespace writer {

namespace {

// Why the summary went nowhere, and what became of the file.
std::string summary_lost(const RunSummary& summary, bool output_was_open)
{
    const std::string why = output_was_open ? "cannot write the summary to standard output"
                                            : "standard output is closed: the summary cannot be written";
    return summary.outcome == Outcome::written ? why + "; " + summary.output.shown_name + " is written" : why;
}

} // namespace

bool writing_succeeded(const WriteRequest& request, const Output& output, WritingResult& result)
{
    const bool closed = close_output(output);
    // A full volume is where --size free was to end: metadata took its
    // share of what was free.
    const bool volume_filled = result.end == WritingEnd::volume_full && request.size_free;
    if ((result.end == WritingEnd::complete || volume_filled) && closed)
        return true;
    if (result.end == WritingEnd::complete || volume_filled)
        result.reason = "the close reported a failure";
    return false;
}

// A picture that cannot be written makes a run that wrote the file a
// failure all the same: a script asked for both.
void draw_picture(const speed::PlotFile& plot, RunSummary& summary)
{
    const WriteRequest& request = summary.request;
    if (request.plot_path == nullptr)
        return;
    const std::string verdict =
        summary.outcome == Outcome::written ? "written" : "write error at offset " + text::grouped(summary.result.kept);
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

// A summary that cannot be written fails the run: a script would take a
// status for a summary nobody saw.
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

} // namespace writer
