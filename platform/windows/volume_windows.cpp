// Ahead of every other header, for the reason given in windows_api.h.
#include "platform/windows/windows_api.h"

#include <cstring>

namespace platform {

bool volume_available_space(const char* path, std::uint64_t& available_bytes)
{
    const char root[] = {path[0], ':', '\\', '\0'};
    ULARGE_INTEGER available_to_caller;
    if (!GetDiskFreeSpaceExA(root, &available_to_caller, nullptr, nullptr))
        return false;
    available_bytes = available_to_caller.QuadPart;
    return true;
}

bool volume_is_fat(const char* path)
{
    const char root[] = {path[0], ':', '\\', '\0'};
    char system_name[MAX_PATH + 1] = "";
    if (!GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, system_name, sizeof system_name))
        return false;
    // FAT and FAT32; exFAT holds larger files.
    return std::strncmp(system_name, "FAT", 3) == 0;
}

} // namespace platform
