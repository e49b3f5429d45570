// Ahead of every other header, for the reason given in windows_api.h.
#include "platform/windows/windows_api.h"

#include <cstring>

namespace {

// The root of the volume holding `path`, which may be relative, name a
// mounted folder or a share, and need not exist yet.
bool volume_root(const char* path, char (&root)[MAX_PATH + 1])
{
    char full[MAX_PATH + 1];
    const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full)
        return false;
    return GetVolumePathNameA(full, root, sizeof root) != 0;
}

} // namespace

namespace platform {

bool volume_available_space(const char* path, std::uint64_t& available_bytes)
{
    char root[MAX_PATH + 1];
    if (!volume_root(path, root))
        return false;
    ULARGE_INTEGER available_to_caller;
    if (!GetDiskFreeSpaceExA(root, &available_to_caller, nullptr, nullptr))
        return false;
    available_bytes = available_to_caller.QuadPart;
    return true;
}

bool volume_is_fat(const char* path)
{
    char root[MAX_PATH + 1];
    if (!volume_root(path, root))
        return false;
    char system_name[MAX_PATH + 1] = "";
    if (!GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, system_name, sizeof system_name))
        return false;
    // FAT and FAT32; exFAT holds larger files.
    return std::strncmp(system_name, "FAT", 3) == 0;
}

} // namespace platform
