#include "platform/windows/text_windows.h"

#include <cstdio>

namespace platform::windows {

bool to_wide(const char* text, std::wstring& wide)
{
    wide.clear();
    // MB_ERR_INVALID_CHARS: a byte that is not UTF-8 fails the whole text
    // rather than turning into a character no one typed.
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (units <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(units));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), units);
    wide.pop_back();
    return true;
}

std::wstring to_wide_for_showing(const char* text, std::size_t length)
{
    std::wstring wide;
    if (length == 0)
        return wide;
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0);
    if (units <= 0)
        return wide;
    wide.resize(static_cast<std::size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(length), wide.data(), units);
    return wide;
}

std::string to_utf8(const wchar_t* units, std::size_t count)
{
    std::string text;
    if (count == 0)
        return text;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(count), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return text;
    text.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(count), text.data(), bytes, nullptr, nullptr);
    return text;
}

std::string to_utf8(const std::wstring& units)
{
    return to_utf8(units.data(), units.size());
}

std::wstring api_path(const char* path)
{
    std::wstring wide;
    if (!to_wide(path, wide))
        return {};
    // Already in the system's own form, which is taken literally.
    if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0)
        return wide;
    // The size asked for counts the terminator: MAX_PATH is the most the
    // plain form takes.
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed <= MAX_PATH)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return wide;
    full.resize(length);
    // A share (\\server\share\...) takes a prefix of its own.
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string error_words(DWORD error)
{
    wchar_t words[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, words,
                                  sizeof words / sizeof words[0], nullptr);
    if (length == 0) {
        char number[32];
        std::snprintf(number, sizeof number, "Error %lu", static_cast<unsigned long>(error));
        return number;
    }
    // The message has a line end of its own.
    while (length > 0 && (words[length - 1] == L'\r' || words[length - 1] == L'\n' || words[length - 1] == L'.' ||
                          words[length - 1] == L' '))
        --length;
    return to_utf8(words, length);
}

} // namespace platform::windows
