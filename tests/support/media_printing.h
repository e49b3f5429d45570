// The platform's answers about media by name in a test's failure messages,
// rather than as the bytes of an enum.
#pragma once

#include <ostream>

#include "platform/platform.h"

namespace platform {

inline void PrintTo(DeviceRefusal refusal, std::ostream* out)
{
    static const char* const names[] = {"none",       "mounted",       "busy", "not_a_device",
                                        "permission", "not_supported", "other"};
    *out << names[static_cast<int>(refusal)];
}

inline void PrintTo(PathKind kind, std::ostream* out)
{
    static const char* const names[] = {"missing", "regular_file", "directory", "block_device", "fifo", "other"};
    *out << names[static_cast<int>(kind)];
}

} // namespace platform
