#include "platform/windows/windows_api.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/windows/text_windows.h"

namespace {

// A UTF-16 unit takes at most 3 bytes in UTF-8 (a pair of them, 4).
constexpr std::size_t UTF8_BYTES_PER_UNIT = 3;

} // namespace

namespace platform {

std::size_t path_limit()
{
    return UTF8_BYTES_PER_UNIT * _MAX_PATH;
}

void full_path(const char* name, char* result, std::size_t result_size)
{
    result[0] = '\0';
    std::wstring wide;
    if (!windows::to_wide(name, wide))
        return;
    // The limit counts UTF-16 units, the terminator among them. The
    // run-time may leave part of a path that does not fit.
    wchar_t full[_MAX_PATH];
    if (_wfullpath(full, wide.c_str(), _MAX_PATH) == nullptr)
        return;
    const std::string text = windows::to_utf8(full, std::wcslen(full));
    if (text.size() < result_size)
        std::memcpy(result, text.c_str(), text.size() + 1);
}

} // namespace platform
