/*
 * Holds the single RunState and hands over the output handle atomically.
 */
#include "run/run_state.h"

namespace interactive {

RunState run_state;

FileHandle take_output_handle()
{
    return run_state.output_handle.exchange(INVALID_HANDLE_VALUE);
}

} // namespace interactive
