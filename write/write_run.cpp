#include "write/write_run.h"

#include <cstdio>
#include <string>

#include "generate/section_builder.h"
#include "platform/platform.h"
#include "speed/plot_file.h"
#include "speed/region_record.h"
#include "text/number_text.h"
#include "util/pages.h"
#include "write/progress_line.h"
#include "write/section_writing.h"
#include "write/write_picture.h"

namespace writer {

namespace {

constexpr int STATUS_WRITTEN = 0;
constexpr int STATUS_WRITE_ERROR = 1;
constexpr int STATUS_REFUSED = 2;

constexpr std::uint64_t FAT_FILE_LIMIT = 4294967295;

using text::grouped;

// The file is created here, empty: refused, it is taken away again.
int refuse_and_remove(const char* path, FileHandle file)
{
    platform::close_file(file);
    platform::remove_file(path);
    return STATUS_REFUSED;
}

FileHandle create_output(const WriteRequest& request)
{
    const FileHandle file = request.force ? platform::create_file(request.path)
                                          : platform::create_new_file(request.path);
    if (file != INVALID_HANDLE_VALUE)
        return file;
    if (platform::creation_failed_as_existing())
        platform::print(stderr, "filegen-write: %s exists; --force replaces it\n", request.path);
    else
        platform::print(stderr, "filegen-write: cannot create %s: %s\n", request.path, platform::creation_failure());
    return INVALID_HANDLE_VALUE;
}

// The size to write, measured once the file is there and empty; false
// after saying why there is none.
bool settle_size(const WriteRequest& request, std::uint64_t& size)
{
    std::uint64_t available = 0;
    if (!platform::volume_available_space(request.path, available)) {
        platform::print(stderr, "filegen-write: cannot tell the free space of the volume holding %s\n", request.path);
        return false;
    }
    if (request.size_free) {
        size = available;
        return true;
    }
    if (request.size > available) {
        std::fprintf(stderr, "filegen-write: --size %s bytes is more than the ", grouped(request.size).c_str());
        platform::print(stderr, "%s bytes free for this user on the volume holding %s\n",
                        grouped(available).c_str(), request.path);
        return false;
    }
    size = request.size;
    return true;
}

void report_write_error(const WriteRequest& request, const WritingResult& result)
{
    platform::print(stderr, "filegen-write: write error at offset %s of %s: %s", grouped(result.kept).c_str(),
                    request.path, result.reason);
    if (result.failure == platform::WriteFailure::file_too_large) {
        if (platform::volume_is_fat(request.path))
            std::fprintf(stderr, " (a FAT volume holds files of at most 4 GiB - 1, %s bytes)",
                         grouped(FAT_FILE_LIMIT).c_str());
        else
            std::fprintf(stderr, " (larger than the volume or a limit of this process allows)");
    }
    std::fprintf(stderr, "; the %s bytes before it are on the disk\n", grouped(result.kept).c_str());
}

[[noreturn]] void end_interrupted(const WriteRequest& request, FileHandle file, const speed::PlotFile& plot,
                                  const WritingResult& result)
{
    platform::close_file(file);
    speed::abandon_plot_file(plot);
    if (result.written == 0) {
        platform::remove_file(request.path);
        platform::print(stderr, "filegen-write: interrupted; %s removed, nothing was written\n", request.path);
    } else {
        platform::print(stderr, "filegen-write: interrupted; %s keeps its first %s bytes, whole sections\n",
                        request.path, grouped(result.written).c_str());
    }
    platform::end_by_signal(result.signal_number);
}

void report_summary(const WriteRequest& request, std::uint64_t written, double seconds)
{
    const double rate = seconds > 0 ? static_cast<double>(written) / seconds : 0;
    platform::print(stdout, "wrote %s bytes to %s in %.3f s, %s on average\n", grouped(written).c_str(),
                    request.path, seconds, text::megabytes_per_second(rate).c_str());
}

// The picture of the write, when one was asked for. A picture that cannot
// be written makes a run that wrote the file a failure all the same: a
// script asked for both.
int draw_picture(const WriteRequest& request, const speed::PlotFile& plot, const format::FileLayout& layout,
                 const speed::RegionRecord& regions, const WritingResult& result, int status)
{
    if (request.plot_path == nullptr)
        return status;
    const std::string verdict =
        status == STATUS_WRITTEN ? "written" : "write error at offset " + grouped(result.kept);
    std::string failure;
    if (speed::write_plot_file(plot, write_plot_svg(request.path, layout, regions, result.kept, verdict), failure))
        return status;
    speed::abandon_plot_file(plot);
    std::fflush(stdout);
    platform::print(stderr, "filegen-write: cannot write the picture %s: %s\n", request.plot_path, failure.c_str());
    return STATUS_WRITE_ERROR;
}

int write_output(const WriteRequest& request, FileHandle file, const speed::PlotFile& plot, std::uint64_t size)
{
    const format::FileLayout layout = layout_for(request, size);
    const util::Pages buffer(format::section_buffer_bytes(layout));
    if (!buffer.allocated()) {
        std::fprintf(stderr, "filegen-write: no memory for a section of %s bytes\n", grouped(layout.section_size).c_str());
        refuse_and_remove(request.path, file);
        speed::abandon_plot_file(plot);
        return STATUS_WRITE_ERROR;
    }
    format::SectionBuilder builder = format::make_section_builder(layout, buffer.data(), buffer.length());
    ProgressLine progress = begin_progress_line(size);
    speed::RegionRecord regions = speed::RegionRecord::of_size(size);
    const WritingResult result = write_sections(file, builder, progress, regions);
    const double seconds = end_progress_line(progress, result.written);

    if (result.end == WritingEnd::interrupted)
        end_interrupted(request, file, plot, result);
    const bool closed = platform::close_file(file);
    // A full volume is where --size free was to end: metadata took its
    // share of what was free.
    const bool volume_filled = result.end == WritingEnd::volume_full && request.size_free;
    if (result.end == WritingEnd::complete || volume_filled) {
        if (closed) {
            report_summary(request, result.written, seconds);
            report_write_speed(regions);
            return draw_picture(request, plot, layout, regions, result, STATUS_WRITTEN);
        }
        WritingResult unclosed = result;
        unclosed.reason = "the close reported a failure";
        report_write_error(request, unclosed);
        return draw_picture(request, plot, layout, regions, unclosed, STATUS_WRITE_ERROR);
    }
    report_write_error(request, result);
    return draw_picture(request, plot, layout, regions, result, STATUS_WRITE_ERROR);
}

// Made sure of before the file: a picture that cannot be written, or one
// that would land on the file itself (named twice, or through a link),
// refuses the run before anything is written.
bool claim_picture(const WriteRequest& request, speed::PlotFile& plot)
{
    std::string failure;
    if (!speed::claim_plot_file(plot, request.plot_path, failure)) {
        platform::print(stderr, "filegen-write: cannot write the picture %s: %s\n", request.plot_path, failure.c_str());
        return false;
    }
    if (platform::same_file(request.plot_path, request.path)) {
        speed::abandon_plot_file(plot);
        platform::print(stderr, "filegen-write: the picture %s would be written over the file it is of\n",
                        request.plot_path);
        return false;
    }
    return true;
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
    return layout;
}

int run_write(int argc, char** argv)
{
    // Before the file exists: an interrupt from here on leaves no empty
    // file behind.
    platform::note_ending_signals();

    WriteRequest request;
    const char* error = nullptr;
    if (!parse_write_options(argc, argv, request, error)) {
        std::fprintf(stderr, "filegen-write: %s\nTry 'filegen-write --help'.\n", error);
        return STATUS_REFUSED;
    }
    if (request.help) {
        std::fputs(write_usage().c_str(), stdout);
        return STATUS_WRITTEN;
    }
    if (request.version) {
        std::printf("filegen-write %s\n", FILEGEN_VERSION);
        return STATUS_WRITTEN;
    }

    speed::PlotFile plot;
    if (request.plot_path != nullptr && !claim_picture(request, plot))
        return STATUS_REFUSED;
    const FileHandle file = create_output(request);
    if (file == INVALID_HANDLE_VALUE) {
        speed::abandon_plot_file(plot);
        return STATUS_REFUSED;
    }
    std::uint64_t size = 0;
    if (!settle_size(request, size)) {
        speed::abandon_plot_file(plot);
        return refuse_and_remove(request.path, file);
    }
    return write_output(request, file, plot, size);
}

} // namespace writer
