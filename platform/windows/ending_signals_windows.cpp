// Ahead of every other header, for the reason given in windows_api.h.
#include "platform/windows/windows_api.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<int> noted_signal{0};

// Ctrl+C and Ctrl+Break are the interrupt; a closed console window, a log
// off or a shut down the termination request. Only the first is noted: the
// next one goes on to the default handler, which ends the process.
BOOL WINAPI note_event(DWORD event)
{
    int expected = 0;
    const int signal_number = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    return noted_signal.compare_exchange_strong(expected, signal_number) ? TRUE : FALSE;
}

} // namespace

namespace platform {

void note_ending_signals()
{
    SetConsoleCtrlHandler(note_event, TRUE);
}

int ending_signal()
{
    return noted_signal.load();
}

void end_by_signal(int)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // What a console program ended by Ctrl+C returns.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

} // namespace platform
