#include "platform/windows/windows_api.h"

#include <string>

#include "platform/windows/process_state.h"
#include "platform/windows/text_windows.h"

namespace {

HANDLE handle_of(FileHandle file)
{
    return reinterpret_cast<HANDLE>(file);
}

DWORD last_creation_error = 0;
DWORD last_write_error = 0;
// Kept for the text the caller is handed.
std::string failure_words;

// No other opener while the run lasts, unless readers are let in.
DWORD creation_share = 0;

// The volume and the index that tell a file from every other.
bool identity_of(const char* path, BY_HANDLE_FILE_INFORMATION& information)
{
    HANDLE file = CreateFileW(platform::windows::api_path(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == platform::NO_HANDLE)
        return false;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known;
}

FileHandle create(const char* path, DWORD disposition)
{
    // A failure gives the API's invalid handle, all bits set, which is
    // the program's too.
    HANDLE file = CreateFileW(platform::windows::api_path(path).c_str(), GENERIC_READ | GENERIC_WRITE, creation_share,
                              nullptr, disposition, 0, nullptr);
    last_creation_error = file == platform::NO_HANDLE ? GetLastError() : 0;
    return reinterpret_cast<FileHandle>(file);
}

} // namespace

namespace platform {

FileHandle create_file(const char* path)
{
    return create(path, CREATE_ALWAYS);
}

FileHandle create_new_file(const char* path)
{
    return create(path, CREATE_NEW);
}

void let_readers_in()
{
    // Readers only: a second writer would still be shut out.
    creation_share = FILE_SHARE_READ;
}

bool creation_failed_as_existing()
{
    return last_creation_error == ERROR_FILE_EXISTS || last_creation_error == ERROR_ALREADY_EXISTS;
}

const char* creation_failure()
{
    failure_words = windows::error_words(last_creation_error);
    return failure_words.c_str();
}

bool file_size(const char* path, std::uint64_t& size)
{
    // Opened without any access, only to be asked for its size.
    HANDLE file = CreateFileW(windows::api_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == NO_HANDLE)
        return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    const bool known = low != INVALID_FILE_SIZE || GetLastError() == NO_ERROR;
    CloseHandle(file);
    if (!known)
        return false;
    size = (std::uint64_t{high} << 32) | low;
    return true;
}

bool same_file(const char* first, const char* second)
{
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION other{};
    if (!identity_of(first, one) || !identity_of(second, other))
        return false;
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
           one.nFileIndexLow == other.nFileIndexLow;
}

bool write_file(FileHandle file, const void* data, std::uint32_t length, std::uint32_t& written)
{
    DWORD count = 0;
    if (!WriteFile(handle_of(file), data, length, &count, nullptr)) {
        last_write_error = GetLastError();
        windows::wait_if_ending_elsewhere();
        return false;
    }
    written = count;
    return true;
}

WriteFailure write_failure_kind()
{
    if (last_write_error == ERROR_DISK_FULL || last_write_error == ERROR_HANDLE_DISK_FULL)
        return WriteFailure::volume_full;
    if (last_write_error == ERROR_FILE_TOO_LARGE)
        return WriteFailure::file_too_large;
    return WriteFailure::other;
}

const char* write_failure()
{
    failure_words = windows::error_words(last_write_error);
    return failure_words.c_str();
}

bool close_file(FileHandle file)
{
    // A file read past the cache has a second handle for those reads.
    windows::forget_file_read(handle_of(file));
    return CloseHandle(handle_of(file)) != 0;
}

void remove_file(const char* path)
{
    DeleteFileW(windows::api_path(path).c_str());
}

bool volume_free_space(const char* path, std::uint64_t& free_bytes)
{
    // The root of the drive the path starts with, whatever its first
    // character is.
    const wchar_t root[] = {static_cast<wchar_t>(static_cast<unsigned char>(path[0])), L':', L'\\', L'\0'};
    ULARGE_INTEGER available_to_caller;
    ULARGE_INTEGER total;
    ULARGE_INTEGER total_free;
    if (!GetDiskFreeSpaceExW(root, &available_to_caller, &total, &total_free))
        return false;
    free_bytes = total_free.QuadPart;
    return true;
}

} // namespace platform
