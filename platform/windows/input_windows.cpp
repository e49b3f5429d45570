#include "platform/windows/windows_api.h"

#include <cstdio>
#include <string>

#include "platform/windows/process_state.h"
#include "platform/windows/text_windows.h"

namespace {

// The run-time would read the console again after a Ctrl+Z; the end of
// input is final for the run.
bool input_ended = false;

bool input_is_console()
{
    static const bool console = [] {
        DWORD mode = 0;
        return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    }();
    return console;
}

// A line typed at the console arrives in UTF-16 and is handed out as UTF-8,
// from here, a byte at a time.
std::string console_text;
std::size_t console_next = 0;
// The first half of a pair of units that the read before ended with.
wchar_t waiting_half = 0;
// A Ctrl+Z was typed: the input ends after the text before it, as the
// run-time ends it.
bool ends_after_text = false;

constexpr wchar_t END_OF_FILE_KEY = 0x1A;
// As much as the run-time's own buffer took of a line at once.
constexpr DWORD CONSOLE_READ_UNITS = 4096;

// Reads what the console gives next, a line or as much of it as fits;
// false when nothing comes (the console's end, or Ctrl+C cut the read
// short).
bool read_console()
{
    static wchar_t units[CONSOLE_READ_UNITS + 1];
    DWORD first = 0;
    if (waiting_half != 0)
        units[first++] = waiting_half;
    waiting_half = 0;
    DWORD got = 0;
    if (!ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), units + first, CONSOLE_READ_UNITS, &got, nullptr) || got == 0)
        return false;
    DWORD end = first + got;
    if (units[end - 1] >= 0xD800 && units[end - 1] < 0xDC00)
        waiting_half = units[--end];
    // Text mode, as the run-time reads it: a line ends in "\n" alone, and a
    // Ctrl+Z ends the input. Enter is the only way a "\r" gets into a line.
    std::wstring line;
    for (DWORD index = 0; index < end; ++index) {
        if (units[index] == END_OF_FILE_KEY) {
            ends_after_text = true;
            break;
        }
        if (units[index] != L'\r')
            line += units[index];
    }
    console_text = platform::windows::to_utf8(line);
    console_next = 0;
    return true;
}

int read_console_byte()
{
    while (console_next == console_text.size()) {
        if (ends_after_text)
            return -1;
        if (!read_console()) {
            // At the console Ctrl+C also cuts a line read short, just
            // before its handler starts ending the run on a thread of its
            // own: no end of input.
            platform::windows::wait_if_interrupt_follows();
            return -1;
        }
    }
    return static_cast<unsigned char>(console_text[console_next++]);
}

} // namespace

namespace platform {

int read_input_byte()
{
    if (input_ended)
        return -1;
    // Redirected, the input is taken as the bytes it is: UTF-8 for a name.
    const int byte = input_is_console() ? read_console_byte() : std::getc(stdin);
    if (byte >= 0)
        return byte;
    input_ended = true;
    return -1;
}

void unread_input_byte(int byte)
{
    if (!input_is_console()) {
        std::ungetc(byte, stdin);
        return;
    }
    if (console_next > 0)
        console_text[--console_next] = static_cast<char>(byte);
    else
        console_text.insert(console_text.begin(), static_cast<char>(byte));
}

void discard_input()
{
    // The run-time defines this as dropping what the input buffer holds; a
    // console's line is held here.
    std::fflush(stdin);
    console_text.clear();
    console_next = 0;
    waiting_half = 0;
}

} // namespace platform
