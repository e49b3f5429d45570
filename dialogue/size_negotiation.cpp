/*
 * Settles the output size in run_state.file_size and then prepares for writing. The first
 * adjustment is an offer to round to 64 KiB. Next comes the cut to a safe size where large files
 * are not allowed. Last is the clamp to free disk space, so the final size never exceeds the space
 * measured. The section plan then sets the section size and letter period, and the section buffer
 * is allocated for that plan.
 */
#include "dialogue/size_negotiation.h"

#include <cinttypes>
#include <cstdio>

#include "dialogue/console.h"
#include "dialogue/os_family.h"
#include "generate/section_builder.h"
#include "platform/platform.h"
#include "run/abort_run.h"
#include "run/run_state.h"
#include "util/disk_free_space.h"
#include "util/format_thousands.h"

namespace interactive {

namespace {

void offer_alignment()
{
    // For 100000 bytes, down is 65536 and up is 131072.
    const std::uint64_t down = run_state.file_size / ALIGNMENT_UNIT * ALIGNMENT_UNIT;
    const std::uint64_t up = down + ALIGNMENT_UNIT;

    std::fprintf(stderr, "\n\nYour file will possibly leave some slack \n");
    std::fprintf(stderr, "If you don't mind that, and want to keep %s ",
                 util::format_thousands(run_state.file_size, abort_run));
    std::fprintf(stderr, "Enter a 'Y' or return\n\n");
    std::fprintf(stderr, "If you want, I can resize the file to the nearest 64K\n");
    std::fprintf(stderr, "'U'p   to %10" PRId64 "   or \n", static_cast<std::int64_t>(up));
    std::fprintf(stderr, "'D'own to %10" PRId64 "   \n", static_cast<std::int64_t>(down));
    std::fprintf(stderr, "Either of which which should not produce any slack. \n");
    std::fprintf(stderr, "Enter a Y, U, or D\n");
    std::fprintf(stderr, "'Y' or return to keep current filesize\n");
    std::fprintf(stderr, "'U' to resize up to next 64K size\n");
    std::fprintf(stderr, "'D' to resize down to nex lower 64k size: ");

    // Enter or any key other than U or D keeps the size as typed.
    switch (read_key_upper()) {
    case 'D':
        run_state.file_size = down;
        break;
    case 'U':
        run_state.file_size = up;
        break;
    default:
        break;
    }
}

void limit_to_small_file_size()
{
    std::fprintf(stderr, "Your filesize of                         %s\n",
                 util::format_thousands(run_state.file_size, abort_run));
    std::fprintf(stderr, "Only NTFS allows file sizes greater than %s\n\n",
                 util::format_thousands(SMALL_FILE_LIMIT, abort_run));
    // Replaces whatever was typed or rounded, whatever its size above the limit.
    run_state.file_size = SMALL_FILE_SAFE_SIZE;
    std::fprintf(stderr, "Resizing the output to a safe size of    %s\n",
                 util::format_thousands(run_state.file_size, abort_run));
    std::fprintf(stderr, "\nYou can run the program multiple times to fill the required size\n");
    std::fprintf(stderr, "If this is OK, enter Y, else anything else to quit");

    platform::discard_input();
    std::fflush(stdout);
    // Any key but Y ends the run with status 2.
    if (read_key_upper() != 'Y')
        abort_run(2);
}

void clamp_to_free_space()
{
    std::fprintf(stderr, "\n\nYou entered s size of                  %s\n",
                 util::format_thousands(run_state.file_size, abort_run));
    std::fprintf(stderr, "which is more than the available space %s\n",
                 util::format_thousands(run_state.free_space, abort_run));
    std::fprintf(stderr, "I am resetting output file size to     %s\n",
                 util::format_thousands(run_state.free_space, abort_run));
    std::fprintf(stderr, "\n\n\t\t\tHit return to continue: ");

    platform::discard_input();
    wait_for_return();
    run_state.file_size = run_state.free_space;
}

} // namespace

void allocate_section_buffer(std::uint32_t length)
{
    // Sized for the period in force; another one may leave the window no room.
    const format::FileLayout layout{.letter_period = run_state.letter_period, .section_size = length};
    // The byte count comes from the layout built from the period in force and length, not from
    // length alone.
    const std::size_t bytes = format::section_buffer_bytes(layout);
    void* pages = platform::allocate_pages(bytes);
    // Reports quote the message's line, 92: the print stays on it.
    if (pages == nullptr) {
        std::printf("\nLine: %d Buffer Allocation Failed\n", __LINE__);
        platform::end_at_once(1);
    }
    run_state.section_buffer = static_cast<char*>(pages);
    run_state.section_buffer_length = bytes;
}

void negotiate_size()
{
    // Holds the default until the plan replaces it below.
    run_state.section_size = format::DEFAULT_SECTION_SIZE;
    // Needs output_path set already, since free space is measured for that path.
    run_state.free_space = util::disk_free_space(run_state.output_path, abort_run);

    platform::clear_screen();
    platform::discard_input();
    platform::print(stderr, "\n\n\n\n\nHow big do you want %s to be?\n", run_state.output_path);
    // The result is ignored: if no number is typed, file_size keeps the value it held before.
    read_number(run_state.file_size);

    if (run_state.file_size % ALIGNMENT_UNIT != 0)
        offer_alignment();
    // Sizes from 4294967296 up trigger the limit where large files are not allowed.
    if (run_state.file_size > SMALL_FILE_LIMIT && !allows_large_files())
        limit_to_small_file_size();
    if (run_state.file_size > run_state.free_space)
        clamp_to_free_space();

    const format::SectionPlan plan = format::sections_for(run_state.file_size, run_state.letter_period);
    run_state.section_size = plan.section_size;
    // The period may be changed by the plan too, so it is stored before the buffer is sized.
    run_state.letter_period = plan.letter_period;

    // Called after the period is stored, so the buffer size uses the period the plan settled.
    allocate_section_buffer(run_state.section_size);
}

} // namespace interactive
