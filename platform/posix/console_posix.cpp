#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <stdio_ext.h>
#include <termios.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/process_state.h"

namespace {

// The code a special key gives after its 0xE0, for the escape sequences the
// terminals send.
constexpr int SPECIAL_KEY_PREFIX = 0xE0;
constexpr int UNKNOWN_SPECIAL_KEY = 0;
constexpr int ESCAPE = 27;
// How long the rest of an escape sequence may take to follow its Esc.
constexpr int ESCAPE_SEQUENCE_WAIT_MS = 50;

int console = -2; // -2: not opened yet; -1: there is none
termios mode_before_key;
termios raw_mode;
// The signals are handled on another thread while the main flow goes on:
// once the end has put the terminal back, no key read may take it raw again;
// a stop gives it back and a continue takes it raw again while the key read
// waits.
std::mutex key_mode_lock;
bool key_read_waiting = false;
bool raw_mode_set = false;
bool key_mode_closed = false;
int pending_special_code = -1;

int open_console()
{
    if (console == -2)
        console = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return console;
}

// Waits in poll, not in read: a run-time that defers signal handlers to a
// safe point (ThreadSanitizer's) counts poll as one, so a stop signal handled
// on this thread is not held up until a key comes.
void wait_for_console_input()
{
    pollfd waiting{console, POLLIN, 0};
    while (poll(&waiting, 1, -1) < 0 && errno == EINTR) {
    }
}

// One byte from the console; -1 at its end or on an error.
int read_console_byte()
{
    unsigned char byte = 0;
    ssize_t count;
    wait_for_console_input();
    do
        count = read(console, &byte, 1);
    while (count < 0 && errno == EINTR);
    if (count == 1)
        return byte;
    platform::posix::end_if_hung_up(console);
    return -1;
}

bool more_follows()
{
    pollfd waiting{console, POLLIN, 0};
    int ready;
    do
        ready = poll(&waiting, 1, ESCAPE_SEQUENCE_WAIT_MS);
    while (ready < 0 && errno == EINTR);
    return ready == 1 && (waiting.revents & POLLIN);
}

int code_for_final(char final_byte)
{
    switch (final_byte) {
    case 'A': return 72;
    case 'B': return 80;
    case 'C': return 77;
    case 'D': return 75;
    case 'H': return 71;
    case 'F': return 79;
    default: return UNKNOWN_SPECIAL_KEY;
    }
}

int code_for_number(const char* number)
{
    if (!std::strcmp(number, "1") || !std::strcmp(number, "7"))
        return 71;
    if (!std::strcmp(number, "4") || !std::strcmp(number, "8"))
        return 79;
    if (!std::strcmp(number, "5"))
        return 73;
    if (!std::strcmp(number, "6"))
        return 81;
    if (!std::strcmp(number, "2"))
        return 82;
    if (!std::strcmp(number, "3"))
        return 83;
    return UNKNOWN_SPECIAL_KEY;
}

// Reads the rest of an escape sequence whose Esc was read already and gives
// the code of its key; a lone Esc gives -1.
int read_escape_sequence()
{
    if (!more_follows())
        return -1;
    int introducer = read_console_byte();
    if (introducer != '[' && introducer != 'O')
        return UNKNOWN_SPECIAL_KEY;

    // Parameter bytes, then one final byte in '@'..'~'.
    char parameters[16] = "";
    std::size_t length = 0;
    int byte;
    while ((byte = read_console_byte()) >= 0 && (byte < '@' || byte > '~')) {
        if (length + 1 < sizeof parameters)
            parameters[length++] = static_cast<char>(byte);
    }
    parameters[length] = '\0';
    if (byte == '~')
        return code_for_number(parameters);
    if (length == 0 || introducer == '[')
        return code_for_final(static_cast<char>(byte));
    return UNKNOWN_SPECIAL_KEY;
}

bool in_foreground()
{
    return tcgetpgrp(console) == getpgrp();
}

// Sets the terminal's mode without the stop that SIGTTOU would bring in the
// background: putting the mode back must work there too.
bool set_mode(const termios& mode)
{
    sigset_t stop_for_output;
    sigemptyset(&stop_for_output);
    sigaddset(&stop_for_output, SIGTTOU);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &stop_for_output, &previous);
    int result;
    do
        result = tcsetattr(console, TCSANOW, &mode);
    while (result != 0 && errno == EINTR);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return result == 0;
}

bool enter_key_mode()
{
    std::unique_lock lock(key_mode_lock);
    if (key_mode_closed) {
        lock.unlock();
        platform::posix::wait_if_ending_elsewhere();
        return false;
    }
    if (tcgetattr(console, &mode_before_key) != 0)
        return false;
    raw_mode = mode_before_key;
    raw_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw_mode.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP));
    raw_mode.c_cc[VMIN] = 1;
    raw_mode.c_cc[VTIME] = 0;
    // In the background the terminal's mode belongs to the foreground job:
    // the read stops the program first, and raw mode comes with the
    // continue in the foreground.
    if (in_foreground()) {
        raw_mode_set = set_mode(raw_mode);
        if (!raw_mode_set)
            return false;
    }
    key_read_waiting = true;
    return true;
}

// The caller holds key_mode_lock.
void put_mode_back()
{
    if (raw_mode_set)
        set_mode(mode_before_key);
    raw_mode_set = false;
}

void leave_key_mode()
{
    std::lock_guard lock(key_mode_lock);
    put_mode_back();
    key_read_waiting = false;
}

} // namespace

namespace platform {

void clear_screen()
{
    if (open_console() < 0)
        return;
    static const char clear[] = "\033[H\033[2J";
    ssize_t ignored = write(console, clear, sizeof clear - 1);
    (void)ignored;
}

void discard_input()
{
    __fpurge(stdin);
    if (isatty(STDIN_FILENO))
        tcflush(STDIN_FILENO, TCIFLUSH);
}

int read_key()
{
    if (pending_special_code >= 0) {
        int code = pending_special_code;
        pending_special_code = -1;
        return code;
    }
    if (open_console() < 0)
        return -1;
    if (!enter_key_mode()) {
        // A terminal that hung up since the last key no longer tells its mode.
        platform::posix::end_if_hung_up(console);
        return -1;
    }

    int key = read_console_byte();
    if (key == ESCAPE) {
        int code = read_escape_sequence();
        if (code >= 0) {
            pending_special_code = code;
            key = SPECIAL_KEY_PREFIX;
        }
    }
    leave_key_mode();
    return key;
}

} // namespace platform

namespace platform::posix {

void restore_terminal()
{
    std::lock_guard lock(key_mode_lock);
    put_mode_back();
    key_mode_closed = true;
}

void give_back_terminal()
{
    std::lock_guard lock(key_mode_lock);
    put_mode_back();
}

void take_terminal_again()
{
    // Raw mode is set anew even when it was never given back: after SIGSTOP,
    // which cannot be caught, the shell may have set its own mode meanwhile.
    std::lock_guard lock(key_mode_lock);
    if (key_read_waiting && !key_mode_closed && in_foreground())
        raw_mode_set = set_mode(raw_mode);
}

} // namespace platform::posix
