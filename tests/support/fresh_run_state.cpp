#include "tests/support/fresh_run_state.h"

#include "platform/platform.h"
#include "run/run_state.h"

namespace {

void make_fresh()
{
    const FileHandle left_open = take_output_handle();
    if (left_open != INVALID_HANDLE_VALUE)
        platform::close_file(left_open);
    if (run_state.section_buffer != nullptr)
        platform::release_pages(run_state.section_buffer, run_state.section_buffer_length);

    // The record holds an atomic, so it is renewed field by field.
    const RunState fresh;
    run_state.output_path = fresh.output_path;
    run_state.file_size = fresh.file_size;
    run_state.free_space = fresh.free_space;
    run_state.section_size = fresh.section_size;
    run_state.fill_mode = fresh.fill_mode;
    run_state.checkpoints_enabled = fresh.checkpoints_enabled;
    run_state.letter_period = fresh.letter_period;
    run_state.current_letter = fresh.current_letter;
    run_state.fill_char = fresh.fill_char;
    run_state.section_buffer = fresh.section_buffer;
    run_state.section_buffer_length = fresh.section_buffer_length;
}

} // namespace

FreshRunState::FreshRunState()
{
    make_fresh();
}

FreshRunState::~FreshRunState()
{
    make_fresh();
}
