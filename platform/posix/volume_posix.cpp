#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include "platform/platform.h"

namespace platform {

bool volume_available_space(const char* path, std::uint64_t& available_bytes)
{
    struct statvfs volume;
    if (statvfs(path, &volume) != 0)
        return false;
    available_bytes = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    return true;
}

bool volume_is_fat(const char* path)
{
    struct statfs volume;
    return statfs(path, &volume) == 0 && volume.f_type == MSDOS_SUPER_MAGIC;
}

} // namespace platform
