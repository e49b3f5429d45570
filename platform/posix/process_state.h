// What the POSIX implementation files share among themselves.
#pragma once

namespace platform::posix {

// Puts the terminal back into the mode it had before a key was read raw, for
// good: no key read takes it raw again.
void restore_terminal();
// Puts the terminal back for a while (the process is about to stop); a key
// read in progress keeps waiting for its key.
void give_back_terminal();
// After a stop: a key read in progress takes raw mode again, provided the
// program is in the terminal's foreground.
void take_terminal_again();

// Never returns when another thread is ending the process: a failure the
// calling thread sees may be that end at work (its file closed under it).
void wait_if_ending_elsewhere();

// Bracket a write to the output file. begin_file_write never returns once
// another thread is ending the process, so that nothing lands in the file
// after the end has looked at it.
void begin_file_write();
void end_file_write();
// Lets a write in progress on another thread return first, for a few
// seconds at most: a write hung on a dead volume must not hold the end.
void wait_for_file_writes();

// The watched signals go back to their default action once the process is
// ending: nothing is left to put back for them.
void stop_watching_signals();
// Whether a signal whose default end the watching thread carries out has
// arrived, or waits to be taken, while another thread asks: that thread
// must then leave the end to it.
bool ending_signal_on_its_way();
// Called when a read of `descriptor` ended or failed. When it is a terminal
// that hung up and SIGHUP is not ignored, the process ends here by SIGHUP
// (the terminal given back first); otherwise it returns, and the read is
// the end of the input.
void end_if_hung_up(int descriptor);

} // namespace platform::posix
