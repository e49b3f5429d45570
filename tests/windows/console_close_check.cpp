// filegen-write's end when its console is closed, its user logs off or the
// system shuts down. Wine sends none of these events, so this program is
// filegen-write with the event sent from within: a thread calls the
// handler as the system's own thread would, and if the handler returns,
// ends the process there and then, as the system does.
//
//   console_close_check mid-write WRITER-ARGUMENTS... FILE
//       the event once FILE holds data: the section in progress is
//       finished, the file keeps whole sections, the status is Ctrl+C's;
//   console_close_check at-start WRITER-ARGUMENTS... FILE
//       the event before anything is written: the empty file goes;
//   console_close_check interrupts
//       Ctrl+C is taken once, the next is left to the default handler, and
//       a close that comes after them is still held.
//
// Status 99 means the handler returned from a close.

// Ahead of every other header, for the reason given in windows_api.h.
#include "platform/windows/process_state.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "write/write_run.h"

namespace {

constexpr UINT HANDLER_RETURNED = 99;
constexpr DWORD WATCH_STEP_MS = 1;
constexpr DWORD WATCH_LIMIT_MS = 30000;
constexpr DWORD HELD_FOR_MS = 500;

const char* watched_file = nullptr;

DWORD WINAPI send_close(void*)
{
    platform::windows::console_event(CTRL_CLOSE_EVENT);
    std::fprintf(stderr, "console_close_check: the handler returned from the close\n");
    std::fflush(stderr);
    ExitProcess(HANDLER_RETURNED);
}

DWORD WINAPI close_once_written(void*)
{
    std::uint64_t size = 0;
    for (DWORD waited = 0; waited < WATCH_LIMIT_MS; waited += WATCH_STEP_MS) {
        if (platform::file_size(watched_file, size) && size > 0)
            return send_close(nullptr);
        Sleep(WATCH_STEP_MS);
    }
    std::fprintf(stderr, "console_close_check: %s never held data\n", watched_file);
    return 0;
}

int check(bool holds, const char* what)
{
    std::printf("%s: %s\n", holds ? "PASS" : "FAIL", what);
    return holds ? 0 : 1;
}

int check_interrupts()
{
    int failures = 0;
    failures += check(platform::windows::console_event(CTRL_C_EVENT) == TRUE && platform::ending_signal() == SIGINT,
                      "the first Ctrl+C is taken and noted as the interrupt");
    failures += check(platform::windows::console_event(CTRL_BREAK_EVENT) == FALSE,
                      "a second one is left to the default handler, which ends the process");
    HANDLE closing = CreateThread(nullptr, 0, send_close, nullptr, 0, nullptr);
    failures += check(closing != nullptr && WaitForSingleObject(closing, HELD_FOR_MS) == WAIT_TIMEOUT,
                      "a close after them is held until the process ends");
    failures += check(platform::ending_signal() == SIGINT, "the interrupt noted first stays noted");
    std::fflush(stdout);
    ExitProcess(failures == 0 ? 0 : 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Asked before the set-up puts the null device in its place, as
    // filegen-write's own main does.
    const bool output_was_open = platform::standard_output_is_open();
    platform::prepare_process();
    argv = platform::utf8_arguments(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "interrupts") == 0)
        return check_interrupts();
    const bool at_start = argc >= 4 && std::strcmp(argv[1], "at-start") == 0;
    if (argc < 4 || (!at_start && std::strcmp(argv[1], "mid-write") != 0)) {
        std::fprintf(stderr, "usage: console_close_check interrupts | mid-write|at-start WRITER-ARGUMENTS... FILE\n");
        return 2;
    }
    // The writer's command line: the program, then what follows the mode.
    char** writer_argv = argv + 1;
    const int writer_argc = argc - 1;
    writer_argv[0] = argv[0];
    watched_file = writer_argv[writer_argc - 1];

    if (at_start) {
        CreateThread(nullptr, 0, send_close, nullptr, 0, nullptr);
        while (platform::ending_signal() == 0)
            Sleep(WATCH_STEP_MS);
    } else {
        CreateThread(nullptr, 0, close_once_written, nullptr, 0, nullptr);
    }
    // As filegen-write's own main does.
    platform::let_readers_in();
    const int status = writer::run_write(writer_argc, writer_argv, output_was_open);
    if (const int signal_number = platform::ending_signal())
        platform::end_by_signal(signal_number);
    platform::end_orderly(status);
}
