// Texts across the Windows API: UTF-8 inside the program, UTF-16 at the
// calls. Shared by the Windows implementation files.
#pragma once

#include "platform/windows/windows_api.h"

#include <string>

namespace platform::windows {

// `text` in UTF-16; false when it is not UTF-8, which names no file.
bool to_wide(const char* text, std::wstring& wide);
// The same for a text that is only shown: what is not UTF-8 shows as U+FFFD.
std::wstring to_wide_for_showing(const char* text, std::size_t length);
// `count` units of UTF-16 in UTF-8; half of a pair stands as U+FFFD.
std::string to_utf8(const wchar_t* units, std::size_t count);
std::string to_utf8(const std::wstring& units);

// `path` as the wide calls take it. One too long for the plain form (a full
// path of MAX_PATH units or more) is made absolute and given the prefix
// that lifts the limit; any other stays as it is, relative or not, so that
// the system reads it as it always has. Empty for a path that is not UTF-8.
std::wstring api_path(const char* path);

// The system's words for `error`, in UTF-8, without the line end and the
// full stop it ends them with.
std::string error_words(DWORD error);

} // namespace platform::windows
