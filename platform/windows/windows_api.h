// The Windows API for the Windows implementation files. <windows.h> defines
// INVALID_HANDLE_VALUE as a macro, which would rewrite the program's constant
// of that name wherever it came after: the macro is undone right after the
// API's header, whatever was included before, and the API's own invalid
// handle goes by another name.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef INVALID_HANDLE_VALUE

#include "platform/platform.h"

namespace platform {

// What the API's calls return for a handle they could not open.
inline const HANDLE NO_HANDLE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

} // namespace platform
