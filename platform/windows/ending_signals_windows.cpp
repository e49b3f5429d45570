#include "platform/windows/windows_api.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include "platform/windows/process_state.h"

namespace {

std::atomic<int> noted_signal{0};

} // namespace

namespace platform::windows {

BOOL WINAPI console_event(DWORD event)
{
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    int expected = 0;
    const bool first = noted_signal.compare_exchange_strong(expected, interrupt ? SIGINT : SIGTERM);
    if (interrupt)
        return first ? TRUE : FALSE;
    // A closed console window, a log off or a shut down: the system ends the
    // process the moment this returns, or once its time for the handler is
    // up. Held here, the writing finishes its section, sees the request and
    // ends the process itself, as it does after Ctrl+C.
    for (;;)
        Sleep(INFINITE);
}

} // namespace platform::windows

namespace platform {

void note_ending_signals()
{
    SetConsoleCtrlHandler(windows::console_event, TRUE);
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
