// Ahead of every other header, for the reason given in windows_api.h.
#include "platform/windows/windows_api.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

#include "platform/windows/text_windows.h"

namespace {

std::string last_read_failure;

void note_failure(DWORD error)
{
    last_read_failure = platform::windows::error_words(error);
}

} // namespace

namespace platform {

FileHandle open_file_for_reading(const char* path, std::uint64_t& size)
{
    const std::wstring name = windows::api_path(path);
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A directory does not open without backup semantics, and the
        // system calls that a denied access.
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            last_read_failure = "Is a directory";
        else
            note_failure(error);
        return reinterpret_cast<FileHandle>(file);
    }
    // Devices and pipes open too, and are refused here.
    LARGE_INTEGER length;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &length)) {
        last_read_failure = "Not a regular file";
        CloseHandle(file);
        return reinterpret_cast<FileHandle>(INVALID_HANDLE_VALUE);
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    return reinterpret_cast<FileHandle>(file);
}

bool read_file(FileHandle file, void* data, std::uint32_t length, std::uint32_t& got)
{
    DWORD count = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(file), data, length, &count, nullptr)) {
        const DWORD error = GetLastError();
        // A pipe whose writer has gone ends there.
        if (error == ERROR_BROKEN_PIPE) {
            got = 0;
            return true;
        }
        note_failure(error);
        return false;
    }
    got = count;
    return true;
}

namespace {

// Reads past the cache are never asked for here (read_from_medium says
// no); a read asked for anyway is made when it is waited for.
struct MediumRead {
    FileHandle file;
    void* data;
    std::uint32_t length;
    std::uint64_t offset;
};
MediumRead medium_reads[MEDIUM_READS_AT_ONCE]{};

} // namespace

void start_medium_read(FileHandle file, void* data, std::uint32_t length, std::uint64_t offset)
{
    for (MediumRead& read : medium_reads) {
        if (read.data == nullptr) {
            read = {file, data, length, offset};
            return;
        }
    }
}

bool finish_medium_read(const void* data, std::uint32_t& got)
{
    for (MediumRead& read : medium_reads) {
        if (read.data != data || data == nullptr)
            continue;
        const MediumRead asked = read;
        read.data = nullptr;
        LARGE_INTEGER position;
        position.QuadPart = static_cast<LONGLONG>(asked.offset);
        if (!SetFilePointerEx(reinterpret_cast<HANDLE>(asked.file), position, nullptr, FILE_BEGIN)) {
            note_failure(GetLastError());
            return false;
        }
        return read_file(asked.file, asked.data, asked.length, got);
    }
    note_failure(ERROR_INVALID_PARAMETER);
    return false;
}

FileHandle standard_input_for_reading()
{
    // ReadFile on the handle is binary already; the run-time's own reads of
    // the stream are made so too.
    _setmode(_fileno(stdin), _O_BINARY);
    return reinterpret_cast<FileHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

bool read_file_at(FileHandle file, std::uint64_t offset, void* data, std::uint32_t length, std::uint32_t& got)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(file);
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        last_read_failure = "Not a regular file";
        return false;
    }
    // Positioned by the request itself; the handle is synchronous, so the
    // file pointer moves, and is put back for read_file.
    LARGE_INTEGER here{};
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(handle, zero, &here, FILE_CURRENT)) {
        note_failure(GetLastError());
        return false;
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD count = 0;
    const bool read = ReadFile(handle, data, length, &count, &at) != 0;
    const DWORD error = GetLastError();
    SetFilePointerEx(handle, here, nullptr, FILE_BEGIN);
    if (!read && error != ERROR_HANDLE_EOF) {
        note_failure(error);
        return false;
    }
    got = read ? count : 0;
    return true;
}

const char* read_failure()
{
    return last_read_failure.c_str();
}

double monotonic_seconds()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool error_stream_is_console()
{
    return _isatty(_fileno(stderr)) != 0;
}

int error_stream_width()
{
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &screen))
        return 0;
    return screen.srWindow.Right - screen.srWindow.Left + 1;
}

} // namespace platform
