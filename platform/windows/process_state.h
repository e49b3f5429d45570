// What the Windows implementation files share among themselves.
#pragma once

// Ahead of every other header, for the reason given in windows_api.h.
#include "platform/windows/windows_api.h"

namespace platform::windows {

// Never returns when another thread is ending the process: a failure the
// calling thread sees may be that end at work (its file closed under it).
void wait_if_ending_elsewhere();

// The same, after giving an interrupt a moment to arrive: Ctrl+C cuts a line
// read at the console short before its handler has started on its thread.
void wait_if_interrupt_follows();

// A file opened for reading is being closed: what the reading kept for it
// goes (the handle that reads it past the cache).
void forget_file_read(HANDLE file);

} // namespace platform::windows
