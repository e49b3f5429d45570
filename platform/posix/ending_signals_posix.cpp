#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/platform.h"

namespace {

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t noted_signal = 0;

void set_action(void (*handler)(int))
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int signal_number : ENDING_SIGNALS)
        sigaddset(&action.sa_mask, signal_number);
    // A write under way is finished, not cut short.
    action.sa_flags = SA_RESTART;
    for (int signal_number : ENDING_SIGNALS)
        sigaction(signal_number, &action, nullptr);
}

extern "C" void note_signal(int signal_number)
{
    noted_signal = signal_number;
    // The next one, of any of them, ends the process at once: a user who
    // presses Ctrl+C twice does not wait for the clean-up.
    set_action(SIG_DFL);
}

} // namespace

namespace platform {

void note_ending_signals()
{
    set_action(note_signal);
    std::signal(SIGXFSZ, SIG_IGN);
}

int ending_signal()
{
    return noted_signal;
}

void end_by_signal(int signal_number)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal_number);
    // Not reached: the default action of each of them ends the process.
    _exit(128 + signal_number);
}

} // namespace platform
