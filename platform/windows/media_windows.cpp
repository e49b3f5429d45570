// Whole devices are neither written nor read here: the programs refuse a
// device's name with what media_failure() says. Named pipes, sets of files
// and the largest file of a volume are as elsewhere.
#include "platform/windows/windows_api.h"

#include <algorithm>
#include <cwchar>

#include "platform/windows/text_windows.h"

namespace {

std::string last_failure;

void note_failure(const std::string& text)
{
    last_failure = text;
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

} // namespace

namespace platform {

PathKind path_kind(const char* path)
{
    const std::wstring name = windows::api_path(path);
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
    if (file == NO_HANDLE)
        return PathKind::other;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_DISK ? PathKind::regular_file : PathKind::other;
}

FileHandle open_device_for_writing(const char*, DeviceRefusal& why)
{
    why = DeviceRefusal::not_supported;
    note_failure("Writing a whole device is not supported on Windows");
    return INVALID_HANDLE_VALUE;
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
    return INVALID_HANDLE_VALUE;
}

std::string mount_of_device(const char*)
{
    return {};
}

FileHandle open_fifo_for_reading(const char* path)
{
    const std::wstring name = windows::api_path(path);
    if (!names_a_pipe(name)) {
        note_failure("Not a named pipe");
        return INVALID_HANDLE_VALUE;
    }
    // Connects to the pipe's server, which must be waiting for a client;
    // read_file then reads it like standard input, to its end when the
    // server closes it.
    HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe == NO_HANDLE) {
        note_failure(windows::error_words(GetLastError()));
        return INVALID_HANDLE_VALUE;
    }
    if (GetFileType(pipe) != FILE_TYPE_PIPE) {
        CloseHandle(pipe);
        note_failure("Not a named pipe");
        return INVALID_HANDLE_VALUE;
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
    std::wstring pattern = windows::api_path(directory);
    if (pattern.empty()) {
        note_failure(windows::error_words(ERROR_INVALID_NAME));
        return names;
    }
    if (pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == NO_HANDLE) {
        const DWORD error = GetLastError();
        // An empty folder of a drive's root has not even "." to find.
        if (error != ERROR_FILE_NOT_FOUND)
            note_failure(windows::error_words(error));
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
    return volume_is_fat(path) ? FAT_LARGEST_FILE : UINT64_MAX;
}

} // namespace platform
