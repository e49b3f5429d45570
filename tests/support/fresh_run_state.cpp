#include "tests/support/fresh_run_state.h"

#include "platform/platform.h"
#include "run/run_state.h"

using namespace interactive;

namespace {

void make_fresh()
{
    const FileHandle left_open = interactive::take_output_handle();
    if (left_open != INVALID_HANDLE_VALUE)
        platform::close_file(left_open);
    if (interactive::run_state.section_buffer != nullptr)
        platform::release_pages(interactive::run_state.section_buffer, interactive::run_state.section_buffer_length);

    // The record holds an atomic, so it is renewed field by field.
    const interactive::RunState fresh;
    interactive::run_state.output_path = fresh.output_path;
    interactive::run_state.file_size = fresh.file_size;
    interactive::run_state.free_space = fresh.free_space;
    interactive::run_state.section_size = fresh.section_size;
    interactive::run_state.fill_mode = fresh.fill_mode;
    interactive::run_state.checkpoints_enabled = fresh.checkpoints_enabled;
    interactive::run_state.letter_period = fresh.letter_period;
    interactive::run_state.current_letter = fresh.current_letter;
    interactive::run_state.fill_char = fresh.fill_char;
    interactive::run_state.section_buffer = fresh.section_buffer;
    interactive::run_state.section_buffer_length = fresh.section_buffer_length;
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
