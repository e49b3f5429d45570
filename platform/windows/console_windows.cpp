#include "platform/windows/windows_api.h"

#include <algorithm>
#include <conio.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/windows/text_windows.h"

namespace {

// _getch reads the console whatever standard input is; without a console
// it could not tell that no key will ever come.
bool has_console()
{
    HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (console == platform::NO_HANDLE)
        return false;
    DWORD mode = 0;
    const bool is_console = GetConsoleMode(console, &mode) != 0;
    CloseHandle(console);
    return is_console;
}

// The console behind standard output or standard error; null when the
// stream goes elsewhere.
HANDLE console_of(std::FILE* stream)
{
    const DWORD which = stream == stdout ? STD_OUTPUT_HANDLE : stream == stderr ? STD_ERROR_HANDLE : 0;
    if (which == 0)
        return nullptr;
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// Consoles of old took no more than about 64 KiB in one call.
constexpr std::size_t CONSOLE_WRITE_UNITS = 8192;

void write_console(HANDLE console, const std::wstring& text)
{
    for (std::size_t from = 0; from < text.size();) {
        std::size_t count = std::min(CONSOLE_WRITE_UNITS, text.size() - from);
        // A pair of units stays together.
        if (from + count < text.size() && text[from + count - 1] >= 0xD800 && text[from + count - 1] < 0xDC00)
            --count;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data() + from, static_cast<DWORD>(count), &written, nullptr) || written == 0)
            return;
        from += written;
    }
}

} // namespace

namespace platform {

void clear_screen()
{
    // The command writes to the same standard output: what was printed
    // before it comes first. A console that cannot be cleared still gets
    // its page, so the result does not matter.
    std::fflush(stdout);
    std::system("cls");
}

void print(std::FILE* stream, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);

    const HANDLE console = console_of(stream);
    if (console == nullptr) {
        std::fputs(text.c_str(), stream);
        return;
    }
    // What the run-time holds for the stream comes first.
    std::fflush(stream);
    write_console(console, windows::to_wide_for_showing(text.data(), text.size()));
}

int read_key()
{
    static const bool console_present = has_console();
    if (!console_present)
        return -1;
    return _getch();
}

} // namespace platform
