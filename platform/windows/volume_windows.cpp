#include "platform/windows/windows_api.h"

#include <cwchar>
#include <string>

#include "platform/windows/text_windows.h"

namespace {

// The root of the volume holding `path`, which may be relative, long, name
// a mounted folder or a share, and need not exist yet.
bool volume_root(const char* path, std::wstring& root)
{
    const std::wstring name = platform::windows::api_path(path);
    if (name.empty())
        return false;
    const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return false;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return false;
    full.resize(length);
    // Asked in the plain form, which every version of the system takes
    // here: a drive or a share without the prefix of long paths, and no
    // longer than the plain form allows. A folder a volume is mounted on
    // lies within that, or nowhere a user would put one.
    if (full.rfind(L"\\\\?\\UNC\\", 0) == 0)
        full = L"\\\\" + full.substr(8);
    else if (full.rfind(L"\\\\?\\", 0) == 0 && full.size() >= 6 && full[5] == L':')
        full = full.substr(4);
    while (full.size() >= MAX_PATH && full.find_last_of(L'\\') != std::wstring::npos)
        full.resize(full.find_last_of(L'\\'));
    // The root is never longer than the path it is of.
    root.assign(full.size() + 2, L'\0');
    if (!GetVolumePathNameW(full.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return false;
    root.resize(std::wcslen(root.c_str()));
    return true;
}

} // namespace

namespace platform {

bool volume_available_space(const char* path, std::uint64_t& available_bytes)
{
    std::wstring root;
    if (!volume_root(path, root))
        return false;
    ULARGE_INTEGER available_to_caller;
    if (!GetDiskFreeSpaceExW(root.c_str(), &available_to_caller, nullptr, nullptr))
        return false;
    available_bytes = available_to_caller.QuadPart;
    return true;
}

bool volume_is_fat(const char* path)
{
    std::wstring root;
    if (!volume_root(path, root))
        return false;
    wchar_t system_name[MAX_PATH + 1] = L"";
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, system_name, MAX_PATH + 1))
        return false;
    // FAT and FAT32; exFAT holds larger files.
    return std::wcsncmp(system_name, L"FAT", 3) == 0;
}

} // namespace platform
