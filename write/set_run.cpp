#include "write/set_run.h"

#include <algorithm>
#include <string>

#include "generate/section_builder.h"
#include "platform/platform.h"
#include "speed/region_record.h"
#include "text/escaped_name.h"
#include "text/number_text.h"
#include "util/pages.h"
#include "write/output_target.h"
#include "write/run_ending.h"
#include "write/run_summary.h"
#include "write/section_writing.h"
#include "write/set_plan.h"
#include "write/set_target.h"
#include "write/write_run.h"

namespace writer {

namespace {

using text::grouped;

// The set as far as it is written: its files, where the next one starts,
// and how the last one ended, with its bytes counted from the set's start.
struct SetWriting {
    const WriteRequest& request;
    const SetTarget& target;
    const format::FileLayout& layout;
    const util::Pages& buffer;
    companion::ProgressLine& progress;
    speed::RegionRecord& regions;
    SetOfFiles files;
    std::uint64_t start = 0;
    WritingResult last;
};

// What the set's files hold on the disk, for the messages of its end.
std::string kept_in_words(const SetWriting& set, std::uint64_t bytes)
{
    return set.target.shown_name + " keeps the first " + grouped(bytes) + " bytes of the set";
}

[[noreturn]] void end_interrupted(const SetWriting& set, const speed::PlotFile& plot)
{
    speed::abandon_plot_file(plot);
    const std::uint64_t bytes = set.last.written;
    if (bytes == 0)
        tell("interrupted; nothing of the set was written in " + set.target.shown_name);
    else
        tell("interrupted; " + kept_in_words(set, bytes) + ", whole sections, in " +
             files_in_words(set.files.files));
    platform::end_by_signal(set.last.signal_number);
}

// The bytes the next file is to hold; 0 once the set is whole. Under
// --size free what is free is asked again, as the file system's own
// blocks took their share.
std::uint64_t next_part_bytes(const SetWriting& set)
{
    if (!set.request.size_free)
        return std::min(set.target.part_size, set.target.total - set.start);
    if (set.start == 0)
        return std::min(set.target.part_size, set.target.total);
    std::uint64_t available = 0;
    // A volume that cannot be asked now is written until it refuses more.
    if (!platform::volume_available_space(set.request.path, available))
        available = set.target.part_size;
    return std::min(set.target.part_size, available);
}

// A file of the set, created; its handle is invalid when it could
// not be, and `failure` then says why.
Output create_part(const std::string& path, std::string& failure)
{
    Output part;
    part.shown_name = text::escaped_name(path.c_str());
    part.handle = platform::create_new_file(path.c_str());
    if (part.handle == INVALID_HANDLE_VALUE)
        failure = "cannot create " + part.shown_name + ": " + platform::creation_failure();
    return part;
}

// Writes the next file, `part` at `path`, of `bytes` bytes; false when the
// set ends with it, whole or not. A file that holds nothing is taken away
// again: a set never ends in an empty file.
bool write_part(SetWriting& set, const Output& part, const std::string& path, std::uint64_t bytes,
                const speed::PlotFile& plot, Outcome& outcome, std::string& failure)
{
    const auto number = static_cast<std::uint32_t>(set.files.files);
    const format::FileLayout layout = part_layout(set.layout, number, set.start, bytes);
    format::SectionBuilder builder = format::make_section_builder(layout, set.buffer.data(), set.buffer.length());
    WritingResult result = write_sections(part.handle, true, builder, set.progress, set.regions, set.start);
    if (result.written > 0)
        ++set.files.files;
    const bool succeeded = result.end != WritingEnd::interrupted && writing_succeeded(set.request, part, result);
    if (result.end == WritingEnd::interrupted)
        close_output(part);
    if (result.written == 0)
        platform::remove_file(path.c_str());
    set.last = result;
    set.last.written += set.start;
    set.last.kept += set.start;
    if (result.end == WritingEnd::interrupted) {
        companion::end_progress(set.progress, set.last.written);
        end_interrupted(set, plot);
    }
    if (!succeeded) {
        failure = write_error_message(set.request, part, result) + "; " + kept_in_words(set, set.last.kept) +
                  ", in " + files_in_words(set.files.files);
        outcome = Outcome::write_error;
        return false;
    }
    set.start = set.last.written;
    // A file short of the part size ends the set: the next one could not
    // start at a whole section of it.
    return result.written == set.target.part_size;
}

} // namespace

int write_set(const WriteRequest& request, const speed::PlotFile& plot, bool output_was_open)
{
    SetTarget target;
    if (!prepare_set(request, target)) {
        speed::abandon_plot_file(plot);
        return STATUS_REFUSED;
    }
    const format::FileLayout layout = layout_for(request, target.total);
    const std::uint64_t largest = std::min(target.total, target.part_size);
    // The first file is the largest: its sections are as long as any.
    const util::Pages buffer = section_pages(part_layout(layout, 0, 0, largest));
    if (!buffer.allocated()) {
        speed::abandon_plot_file(plot);
        return STATUS_WRITE_ERROR;
    }
    companion::ProgressLine progress = companion::begin_progress("wrote", request.progress, target.total);
    speed::RegionRecord regions = speed::RegionRecord::of_size(target.total);
    SetWriting set{request, target, layout, buffer, progress, regions, {0, target.part_size}, 0, {}};
    Outcome outcome = Outcome::written;
    std::string failure;
    for (std::uint64_t number = 0; number < MOST_PARTS; ++number) {
        const std::uint64_t bytes = next_part_bytes(set);
        if (bytes == 0)
            break;
        const std::string path = part_path(request.path, number);
        const Output part = create_part(path, failure);
        if (part.handle == INVALID_HANDLE_VALUE) {
            // Before the first byte, a set that cannot begin is refused as
            // a file that cannot be created is.
            if (number == 0) {
                companion::end_progress(progress, 0);
                speed::abandon_plot_file(plot);
                tell(failure);
                return STATUS_REFUSED;
            }
            failure += "; " + kept_in_words(set, set.start) + ", in " + files_in_words(set.files.files);
            outcome = Outcome::write_error;
            break;
        }
        if (!write_part(set, part, path, bytes, plot, outcome, failure))
            break;
    }
    const double seconds = companion::end_progress(progress, set.last.written);
    if (!failure.empty())
        tell(failure);

    Output shown;
    shown.shown_name = target.shown_name;
    RunSummary summary{request, shown, layout, set.last, seconds, regions, outcome, failure, &set.files};
    draw_picture(plot, summary);
    return tell_summary(summary, output_was_open);
}

} // namespace writer
