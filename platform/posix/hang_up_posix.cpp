// A terminal that hangs up ends its readers' input a moment before the
// system sends SIGHUP to the leader of its session, and a program that is
// not the leader gets the signal only once its shell passes it on. Whatever
// a read of it does in that moment, the hang-up must not pass for the end
// of the input while SIGHUP keeps its default end: the program ends by
// SIGHUP at the read, as the signal would end it.
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>

#include "platform/platform.h"
#include "platform/posix/process_state.h"

namespace {

bool is_hung_up_terminal(int descriptor)
{
    // A terminal tells its mode, or fails with EIO once hung up; anything
    // else is no terminal (a pipe at its end reports a hang-up to poll too).
    termios mode;
    if (tcgetattr(descriptor, &mode) != 0 && errno != EIO)
        return false;
    // Set from the moment the other side of a pseudo-terminal is closed, or
    // the terminal hung up; a live terminal at Ctrl+D has none.
    pollfd state{descriptor, POLLIN, 0};
    return poll(&state, 1, 0) == 1 && (state.revents & POLLHUP) != 0;
}

bool hang_up_ignored()
{
    struct sigaction current {};
    return sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

namespace platform::posix {

void end_if_hung_up(int descriptor)
{
    if (descriptor < 0 || !is_hung_up_terminal(descriptor) || hang_up_ignored())
        return;
    // Never returns while another thread ends the process, by the signal
    // that came meanwhile, say.
    platform::claim_process_end();
    platform::end_by_signal(SIGHUP);
}

} // namespace platform::posix
