// Whole devices are neither written nor read here: the programs refuse a
// device's name with what media_failure() says. Named pipes, sets of files
// and the largest file of a volume are as elsewhere.
//
// Ahead of every other header, for the reason given in windows_api.h.
#include "platform/windows/windows_api.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace {

std::string last_failure;

void note_failure(const char* text)
{
    last_failure = text;
}

void note_error(DWORD error)
{
    char text[256];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    DWORD end = length;
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == '.'))
        --end;
    text[end] = '\0';
    if (end == 0)
        std::snprintf(text, sizeof text, "Error %lu", static_cast<unsigned long>(error));
    note_failure(text);
}

// Names are UTF-8 inside the program; the system's wide calls take them in
// UTF-16. Empty for a text that is not UTF-8, which names nothing.
std::wstring wide(const char* text)
{
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring result(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, result.data(), units);
    result.resize(static_cast<std::size_t>(units) - 1);
    return result;
}

bool starts_with_folded(const std::wstring& text, const wchar_t* prefix)
{
    const std::size_t length = std::wcslen(prefix);
    return text.size() >= length && _wcsnicmp(text.c_str(), prefix, length) == 0;
}

// The system's names for pipes and devices: \\.\pipe\name, \\.\PhysicalDrive1,
// \\.\E:. Not opened to be looked at: opening a pipe would connect to it.
bool names_a_pipe(const std::wstring& name)
{
    return starts_with_folded(name, L"\\\\.\\pipe\\") || starts_with_folded(name, L"\\\\?\\pipe\\");
}

bool names_a_device(const std::wstring& name)
{
    return starts_with_folded(name, L"\\\\.\\") && !names_a_pipe(name);
}

bool is_part_name(const wchar_t* name)
{
    return std::wcslen(name) == 10 && std::all_of(name, name + 6, [](wchar_t c) { return c >= L'0' && c <= L'9'; }) &&
           std::wcscmp(name + 6, L".fgd") == 0;
}

// The file system of the volume holding `path`, e.g. "NTFS", "FAT32",
// "exFAT"; empty when the volume cannot be asked.
std::wstring file_system_name(const char* path)
{
    const std::wstring name = wide(path);
    if (name.empty())
        return {};
    const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return {};
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return {};
    full.resize(length);
    // The root can be no longer than the path it is the root of.
    std::wstring root(full.size() + 2, L'\0');
    if (!GetVolumePathNameW(full.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return {};
    wchar_t system_name[MAX_PATH + 1] = L"";
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, system_name, MAX_PATH + 1))
        return {};
    return system_name;
}

} // namespace

namespace platform {

PathKind path_kind(const char* path)
{
    const std::wstring name = wide(path);
    if (name.empty())
        return PathKind::missing;
    if (names_a_pipe(name))
        return PathKind::fifo;
    if (names_a_device(name))
        return PathKind::block_device;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::missing : PathKind::other;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return PathKind::directory;
    // The console and the null device have attributes too: only a file on a
    // disk is a regular file. Opened without any access, only to be asked.
    HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return PathKind::other;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_DISK ? PathKind::regular_file : PathKind::other;
}

FileHandle open_device_for_writing(const char*, DeviceRefusal& why)
{
    why = DeviceRefusal::not_supported;
    note_failure("Writing a whole device is not supported on Windows");
    return reinterpret_cast<FileHandle>(INVALID_HANDLE_VALUE);
}

bool device_size(FileHandle, std::uint64_t&)
{
    note_failure("Devices are not supported on Windows");
    return false;
}

FileHandle open_device_for_reading(const char*, std::uint64_t&, bool& mounted)
{
    mounted = false;
    note_failure("Reading a whole device is not supported on Windows");
    return reinterpret_cast<FileHandle>(INVALID_HANDLE_VALUE);
}

std::string mount_of_device(const char*)
{
    return {};
}

FileHandle open_fifo_for_reading(const char* path)
{
    const std::wstring name = wide(path);
    if (!names_a_pipe(name)) {
        note_failure("Not a named pipe");
        return reinterpret_cast<FileHandle>(INVALID_HANDLE_VALUE);
    }
    // Connects to the pipe's server, which must be waiting for a client;
    // read_file then reads it like standard input, to its end when the
    // server closes it.
    HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        note_error(GetLastError());
        return reinterpret_cast<FileHandle>(pipe);
    }
    if (GetFileType(pipe) != FILE_TYPE_PIPE) {
        CloseHandle(pipe);
        note_failure("Not a named pipe");
        return reinterpret_cast<FileHandle>(INVALID_HANDLE_VALUE);
    }
    return reinterpret_cast<FileHandle>(pipe);
}

const char* media_failure()
{
    return last_failure.c_str();
}

std::vector<std::string> set_part_names(const char* directory)
{
    std::vector<std::string> names;
    last_failure.clear();
    std::wstring pattern = wide(directory);
    if (pattern.empty()) {
        note_error(ERROR_INVALID_NAME);
        return names;
    }
    if (pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // An empty folder of a drive's root has not even "." to find.
        if (error != ERROR_FILE_NOT_FOUND)
            note_error(error);
        return names;
    }
    do {
        // Only digits and ".fgd": each unit is the character it stands for.
        if (is_part_name(found.cFileName))
            names.emplace_back(found.cFileName, found.cFileName + 10);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::uint64_t largest_file_size(const char* path)
{
    // FAT and FAT32 end their files below 4 GiB; exFAT and NTFS do not.
    const std::wstring system_name = file_system_name(path);
    if (system_name == L"FAT" || system_name == L"FAT32")
        return FAT_LARGEST_FILE;
    return UINT64_MAX;
}

} // namespace platform
