// The way to the disk on Windows: the system's cache writes what it holds
// lazily, in the background, and FlushFileBuffers waits until all the
// file's data, and what it takes to read it back, is on the disk. There is
// no flush of a part of a file, and no dropping of a file's pages: written
// pages stay in the cache, clean once flushed, for the system to reuse.
//
#include "platform/windows/windows_api.h"

#include "platform/windows/process_state.h"

namespace {

platform::DiskStep flush(FileHandle file)
{
    if (FlushFileBuffers(reinterpret_cast<HANDLE>(file)))
        return platform::DiskStep::done;
    switch (GetLastError()) {
    // A volume without a disk of its own, or a handle to what is not a file.
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        return platform::DiskStep::unsupported;
    default:
        // The interrupt may have closed the file under this call.
        platform::windows::wait_if_ending_elsewhere();
        return platform::DiskStep::failed;
    }
}

} // namespace

namespace platform {

DiskStep start_writeback(FileHandle, std::uint64_t, std::uint64_t)
{
    // The system's lazy writer starts on written pages within a second or
    // so of its own accord; the waits below are what count.
    return DiskStep::done;
}

DiskStep wait_for_writeback(FileHandle file, std::uint64_t, std::uint64_t)
{
    // All of the file, the range asked for among it: what is dirty is what
    // was written since the last flush, a window or two.
    return flush(file);
}

DiskStep sync_file_data(FileHandle file)
{
    return flush(file);
}

void drop_cached_range(FileHandle, std::uint64_t, std::uint64_t) {}
void read_ahead(FileHandle, std::uint64_t, std::uint64_t) {}

std::uint64_t cached_bytes(FileHandle, std::uint64_t)
{
    // Read past the cache (read_from_medium), the system writes a range's
    // dirty pages before it reads the range from the disk: nothing is read
    // from the cache. Where that was refused, medium_refusal() says so.
    return 0;
}

} // namespace platform
