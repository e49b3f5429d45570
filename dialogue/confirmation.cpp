/*
 * Shows the interactive run's choices from the shared run_state and waits for one key. Only Y lets
 * the run go on. Any other key closes and deletes the output file, releases the section buffer if
 * one is set, and ends the process. Calls come after run_state's path, size and fill are filled
 * in.
 */
#include "dialogue/confirmation.h"

#include <cinttypes>
#include <cstdio>

#include "dialogue/console.h"
#include "platform/platform.h"
#include "run/abort_run.h"
#include "run/run_state.h"
#include "util/format_thousands.h"

namespace interactive {

namespace {

void show_summary()
{
    std::fprintf(stderr, "\n\nYou have chosen the following:\n\n");
    platform::print(stderr, "Output file name  %14s\n\n", run_state.output_path);
    std::fprintf(stderr, "Size of file      %14s\n\n", util::format_thousands(run_state.file_size, abort_run));

    switch (run_state.fill_mode) {
    case format::FILL_ALPHABET:
        std::fprintf(stderr, "Fill character =        Alphabet\n");
        std::fprintf(stderr, "Period every   =         %7" PRId32 " bytes\n",
                     static_cast<std::int32_t>(run_state.letter_period));
        break;
    case format::FILL_CHAR: {
        // The first byte of fill_char is printed both as a number and as a character.
        const unsigned char fill_byte = static_cast<unsigned char>(run_state.fill_char[0]);
        std::fprintf(stderr, "Fill character =             % 3d decimal, character %c\n", fill_byte, fill_byte);
        break;
    }
    default:
        // Every fill mode other than alphabet and char is described as zero bytes.
        std::fprintf(stderr, "Fill character =          hex 00's\n");
        break;
    }
    std::fprintf(stderr, "\n\nIf this is correct enter a 'Y', any other character will quit the program\n");
}

[[noreturn]] void decline()
{
    // An interrupt arriving now must not end the process half-way through.
    platform::claim_process_end();
    FileHandle file = take_output_handle();
    if (file != INVALID_HANDLE_VALUE)
        platform::close_file(file);
    // The file is removed only after its handle is closed.
    platform::remove_file(run_state.output_path);
    if (run_state.section_buffer != nullptr)
        platform::release_pages(run_state.section_buffer, run_state.section_buffer_length);
    // The process ends with status 2.
    platform::end_at_once(2);
}

} // namespace

void confirm_choices()
{
    platform::clear_screen();
    show_summary();
    // Any key other than Y declines.
    if (read_key_upper() != 'Y')
        decline();
}

} // namespace interactive
