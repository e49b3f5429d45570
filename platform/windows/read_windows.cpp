#include "platform/windows/windows_api.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

#include "platform/windows/process_state.h"
#include "platform/windows/text_windows.h"

namespace {

std::string last_read_failure;

void note_failure(DWORD error)
{
    last_read_failure = platform::windows::error_words(error);
}

// A file opened for reading, by the name it was opened with, so that it can
// be opened a second time for the reads past the cache: the flag that makes
// them is given only when a file is opened.
struct FileRead {
    HANDLE file = platform::NO_HANDLE;
    std::wstring path;
    HANDLE medium = platform::NO_HANDLE;
};
std::vector<FileRead> files_read;

FileRead* file_read(FileHandle file)
{
    for (FileRead& read : files_read)
        if (read.file == reinterpret_cast<HANDLE>(file))
            return &read;
    return nullptr;
}

HANDLE medium_handle(FileHandle file)
{
    const FileRead* read = file_read(file);
    return read != nullptr ? read->medium : platform::NO_HANDLE;
}

// Why the last read_from_medium said no.
std::string refusal;

// Reads past the cache go to whole sectors: 4096 bytes is a whole number of
// them on every disk but those with larger sectors, which the trial read
// finds.
constexpr DWORD TRIAL_READ = 4096;

// An event for each read on its way; made once, kept for the process.
HANDLE new_event()
{
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

// Starts a read at `offset` of a handle opened for reads of its own
// (overlapped); false, with `error`, when it failed at once.
bool start_read(HANDLE file, OVERLAPPED& at, HANDLE event, void* data, std::uint32_t length, std::uint64_t offset,
                DWORD& error)
{
    at = OVERLAPPED{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    at.hEvent = event;
    ResetEvent(event);
    if (ReadFile(file, data, length, nullptr, &at) || GetLastError() == ERROR_IO_PENDING)
        return true;
    error = GetLastError();
    return false;
}

// Waits for a read started so; the end of the file is no failure: 0 bytes.
bool finish_read(HANDLE file, OVERLAPPED& at, DWORD error, bool started, std::uint32_t& got)
{
    DWORD count = 0;
    if (started && !GetOverlappedResult(file, &at, &count, TRUE))
        error = GetLastError();
    else if (started)
        error = ERROR_SUCCESS;
    if (error == ERROR_HANDLE_EOF) {
        got = 0;
        return true;
    }
    if (error != ERROR_SUCCESS) {
        note_failure(error);
        return false;
    }
    got = count;
    return true;
}

// One read past the cache, waited for.
bool read_medium_at(HANDLE medium, std::uint64_t offset, void* data, std::uint32_t length, std::uint32_t& got)
{
    static const HANDLE event = new_event();
    OVERLAPPED at;
    DWORD error = ERROR_SUCCESS;
    const bool started = start_read(medium, at, event, data, length, offset, error);
    return finish_read(medium, at, error, started, got);
}

bool same_identity(HANDLE one, HANDLE other)
{
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return GetFileInformationByHandle(one, &first) && GetFileInformationByHandle(other, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// The file opened past the cache, tried with one read; NO_HANDLE
// and `refusal` when that cannot be.
HANDLE open_past_cache(const FileRead& read)
{
    HANDLE medium = CreateFileW(read.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_OVERLAPPED, nullptr);
    if (medium == platform::NO_HANDLE) {
        refusal = "it could not be opened past the system's cache (" + platform::windows::error_words(GetLastError()) +
                  ")";
        return platform::NO_HANDLE;
    }
    if (!same_identity(read.file, medium)) {
        CloseHandle(medium);
        refusal = "its name led to another file when it was opened past the system's cache";
        return platform::NO_HANDLE;
    }
    // Sectors larger than a trial read make it fail, as would every read
    // made of them.
    void* trial = VirtualAlloc(nullptr, TRIAL_READ, MEM_COMMIT, PAGE_READWRITE);
    std::uint32_t got = 0;
    const bool readable = trial != nullptr && read_medium_at(medium, 0, trial, TRIAL_READ, got);
    if (trial != nullptr)
        VirtualFree(trial, 0, MEM_RELEASE);
    if (!readable) {
        CloseHandle(medium);
        refusal = "its volume refuses reads past the system's cache (" + last_read_failure + ")";
        return platform::NO_HANDLE;
    }
    return medium;
}

// The reads past the cache started and not yet waited for, by the buffer
// they fill.
struct MediumRead {
    const void* data = nullptr;
    HANDLE event = nullptr;
    OVERLAPPED at{};
    bool started = false;
    DWORD error = ERROR_SUCCESS;
    // A file without reads past the cache is read when the read is waited
    // for.
    FileHandle file{};
    HANDLE medium = platform::NO_HANDLE;
    void* target = nullptr;
    std::uint32_t length = 0;
    std::uint64_t offset = 0;
};
MediumRead medium_reads[platform::MEDIUM_READS_AT_ONCE];

} // namespace

namespace platform::windows {

void forget_file_read(HANDLE file)
{
    for (auto read = files_read.begin(); read != files_read.end(); ++read) {
        if (read->file != file)
            continue;
        if (read->medium != NO_HANDLE)
            CloseHandle(read->medium);
        files_read.erase(read);
        return;
    }
}

} // namespace platform::windows

namespace platform {

FileHandle open_file_for_reading(const char* path, std::uint64_t& size)
{
    const std::wstring name = windows::api_path(path);
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == NO_HANDLE) {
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
        return reinterpret_cast<FileHandle>(NO_HANDLE);
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    files_read.push_back(FileRead{file, name, NO_HANDLE});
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

bool read_from_medium(FileHandle file)
{
    FileRead* read = file_read(file);
    if (read == nullptr) {
        refusal = "it has no name to open it by past the system's cache";
        return false;
    }
    if (read->medium == NO_HANDLE)
        read->medium = open_past_cache(*read);
    return read->medium != NO_HANDLE;
}

const char* medium_refusal()
{
    // Nothing here drops a file's pages from the cache: a file not read
    // past it may have been read from it.
    return refusal.empty() ? "it was not read past the system's cache" : refusal.c_str();
}

void start_medium_read(FileHandle file, void* data, std::uint32_t length, std::uint64_t offset)
{
    for (MediumRead& read : medium_reads) {
        if (read.data != nullptr)
            continue;
        read.data = data;
        read.file = file;
        read.medium = medium_handle(file);
        read.target = data;
        read.length = length;
        read.offset = offset;
        read.started = false;
        read.error = ERROR_SUCCESS;
        if (read.medium == NO_HANDLE)
            return;
        if (read.event == nullptr)
            read.event = new_event();
        read.started = start_read(read.medium, read.at, read.event, data, length, offset, read.error);
        return;
    }
}

bool finish_medium_read(const void* data, std::uint32_t& got)
{
    for (MediumRead& read : medium_reads) {
        if (read.data != data || data == nullptr)
            continue;
        read.data = nullptr;
        if (read.medium == NO_HANDLE)
            return read_file_at(read.file, read.offset, read.target, read.length, got);
        return finish_read(read.medium, read.at, read.error, read.started, got);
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
    // Once a file is read past the cache, every read of it is.
    const HANDLE medium = medium_handle(file);
    if (medium != NO_HANDLE)
        return read_medium_at(medium, offset, data, length, got);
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
