// The system's own cache stands between the program and the disk, as it
// always has here: nothing is waited for or dropped.
#include "platform/platform.h"

namespace platform {

DiskStep start_writeback(FileHandle, std::uint64_t, std::uint64_t)
{
    return DiskStep::unsupported;
}

DiskStep wait_for_writeback(FileHandle, std::uint64_t, std::uint64_t)
{
    return DiskStep::unsupported;
}

DiskStep sync_file_data(FileHandle)
{
    return DiskStep::unsupported;
}

void drop_cached_range(FileHandle, std::uint64_t, std::uint64_t) {}
void read_ahead(FileHandle, std::uint64_t, std::uint64_t) {}

std::uint64_t cached_bytes(FileHandle, std::uint64_t)
{
    return 0;
}

bool read_from_medium(FileHandle)
{
    return false;
}

} // namespace platform
