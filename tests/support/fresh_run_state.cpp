#include "tests/support/fresh_run_state.h"

#include <memory>

#include "platform/platform.h"
#include "run/run_state.h"

using namespace interactive;

namespace {

void make_fresh()
{
    const FileHandle left_open = take_output_handle();
    if (left_open != INVALID_HANDLE_VALUE)
        platform::close_file(left_open);
    if (run_state.section_buffer != nullptr)
        platform::release_pages(run_state.section_buffer, run_state.section_buffer_length);

    // Made anew from the record's own defaults, field by field as they are
    // declared, whatever fields it gains; no other thread looks at it here.
    std::destroy_at(&run_state);
    std::construct_at(&run_state);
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
