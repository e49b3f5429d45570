// Nothing else may go in this file: see file_system_type.h.
#include "platform/posix/file_system_type.h"

#include <sys/statfs.h>

namespace platform::posix {

bool file_system_type(const char* path, std::uint32_t& type)
{
    struct statfs volume;
    if (statfs(path, &volume) != 0)
        return false;
    // The magic numbers are 32 bits; a 32-bit system's signed field holds
    // the larger ones as negative numbers.
    type = static_cast<std::uint32_t>(volume.f_type);
    return true;
}

} // namespace platform::posix
