#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

// Whether the file systems let this process write into the blocks they keep
// for the administrator: root may (the user they keep them for, unless a
// mount says otherwise), and so may a process allowed past resource limits.
bool may_use_reserved_blocks()
{
    if (geteuid() == 0)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_TO_INDEX(CAP_SYS_RESOURCE)].effective & CAP_TO_MASK(CAP_SYS_RESOURCE)) != 0;
}

} // namespace

namespace platform {

bool volume_available_space(const char* path, std::uint64_t& available_bytes)
{
    struct statvfs volume;
    if (statvfs(path, &volume) != 0)
        return false;
    const auto blocks = may_use_reserved_blocks() ? volume.f_bfree : volume.f_bavail;
    available_bytes = static_cast<std::uint64_t>(blocks) * volume.f_frsize;
    return true;
}

bool volume_is_fat(const char* path)
{
    struct statfs volume;
    return statfs(path, &volume) == 0 && volume.f_type == MSDOS_SUPER_MAGIC;
}

} // namespace platform
