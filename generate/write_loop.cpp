#include "generate/write_loop.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "generate/fills.h"
#include "generate/section_builder.h"
#include "disk/write_behind.h"
#include "platform/platform.h"
#include "run/abort_run.h"
#include "run/run_state.h"
#include "util/format_thousands.h"

namespace interactive {

namespace {

void print_start_banner()
{
    // Day of month always in two digits, whatever the C library's ctime pads
    // it with.
    std::time_t now = std::time(nullptr);
    char text[64] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y\n", local);
    std::printf("\nProgram started %s", text);
    std::printf("\n");
}

// False when the close reported a failure.
bool close_and_release()
{
    FileHandle file = take_output_handle();
    const bool closed = file == INVALID_HANDLE_VALUE || platform::close_file(file);
    platform::release_pages(run_state.section_buffer, run_state.section_buffer_length);
    run_state.section_buffer = nullptr;
    return closed;
}

// The file as the run's choices lay it out.
format::FileLayout layout_of_run()
{
    format::FileLayout layout;
    layout.fill_mode = static_cast<format::FillMode>(run_state.fill_mode);
    layout.letter_period = run_state.letter_period;
    layout.fill_byte = run_state.fill_char != nullptr ? static_cast<unsigned char>(run_state.fill_char[0]) : 0;
    layout.checkpoints = run_state.checkpoints_enabled != 0;
    layout.section_size = run_state.section_size;
    layout.file_size = run_state.file_size;
    return layout;
}

} // namespace

void write_file()
{
    print_start_banner();

    const FileHandle file = run_state.output_handle.load();
    std::uint64_t written = 0;
    std::uint64_t section_number = 0;
    std::uint32_t length = run_state.section_size;
    const format::FileLayout layout = layout_of_run();
    format::SectionBuilder sections = format::make_section_builder(layout, run_state.section_buffer, run_state.section_buffer_length);
    disk::WriteBehind behind = disk::begin_write_behind(file);
    bool failed = false;

    while (written < run_state.file_size) {
        if (run_state.file_size - written < length)
            length = static_cast<std::uint32_t>(run_state.file_size - written);
        // The letter is carried from the section before, so that after a
        // short write the letters go on from where they stood.
        const char* const section = format::build_section_at(sections, section_number++, length, run_state.current_letter);
        if (format::fill_of(layout.fill_mode).takes_letter_period)
            run_state.current_letter = format::letter_after_section(layout, run_state.current_letter, length);

        std::uint32_t accepted = 0;
        // A write that takes nothing would repeat without end: it counts as
        // a failure too.
        if (!platform::write_file(file, section, length, accepted) || accepted == 0) {
            failed = true;
            break;
        }
        written += accepted;
        std::printf("\rwrote %12s", util::format_thousands(written, abort_run));
        std::fflush(stdout);
        if (!disk::note_written(behind, written)) {
            failed = true;
            break;
        }
    }

    // What the progress line counted is on the disk before the run ends; a
    // failure on the way there is a write error, with no more bytes counted
    // than are known to have reached the disk.
    const bool on_disk = disk::finish_write_behind(behind, written);
    const bool closed = close_and_release();
    if (failed || !on_disk || !closed)
        std::printf("\n\nWrite error at %" PRId64 " bytes", static_cast<std::int64_t>(disk::bytes_kept(behind, written)));
}

} // namespace interactive
