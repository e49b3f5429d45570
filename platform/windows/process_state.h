// What the Windows implementation files share among themselves.
#pragma once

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

// What a console event does to filegen-write, for the system's handler
// thread: Ctrl+C and Ctrl+Break are noted as the interrupt, a closed
// console, a log off or a shut down as the termination request. The system
// ends the process as soon as a handler returns from the last three: for
// them this never returns, and the process ends when the writing has
// finished its section. TRUE when the event was taken; FALSE lets the
// default handler end the process (a second Ctrl+C).
BOOL WINAPI console_event(DWORD event);

} // namespace platform::windows
