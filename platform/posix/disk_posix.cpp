#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/process_state.h"

namespace {

constexpr std::size_t MEDIUM_ALIGNMENT = 4096;
// The stretch of the file mapped at a time to ask which of its pages are
// cached: small enough for a 32-bit address space.
constexpr std::uint64_t RESIDENCY_PROBE = std::uint64_t{256} << 20;

int descriptor_of(FileHandle file)
{
    return static_cast<int>(file);
}

// A call the volume or the kernel does not know, or does not do for this
// kind of file, is no failure of the data.
platform::DiskStep outcome(int result)
{
    if (result == 0)
        return platform::DiskStep::done;
    switch (errno) {
    case EINVAL:
    case ESPIPE:
    case ENOSYS:
    case EOPNOTSUPP:
        return platform::DiskStep::unsupported;
    default:
        // The interrupt may have closed the file under this call.
        platform::posix::wait_if_ending_elsewhere();
        return platform::DiskStep::failed;
    }
}

platform::DiskStep sync_range(FileHandle file, std::uint64_t offset, std::uint64_t length, unsigned flags)
{
    int result;
    do
        result = sync_file_range(descriptor_of(file), static_cast<off_t>(offset), static_cast<off_t>(length), flags);
    while (result != 0 && errno == EINTR);
    return outcome(result);
}

} // namespace

namespace platform {

DiskStep start_writeback(FileHandle file, std::uint64_t offset, std::uint64_t length)
{
    return sync_range(file, offset, length, SYNC_FILE_RANGE_WRITE);
}

DiskStep wait_for_writeback(FileHandle file, std::uint64_t offset, std::uint64_t length)
{
    // Writes what writeback may have skipped as well, so that the range is
    // on the disk when this returns, not only what was on its way.
    return sync_range(file, offset, length,
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

DiskStep sync_file_data(FileHandle file)
{
    int result;
    do
        result = fdatasync(descriptor_of(file));
    while (result != 0 && errno == EINTR);
    return outcome(result);
}

void drop_cached_range(FileHandle file, std::uint64_t offset, std::uint64_t length)
{
    posix_fadvise(descriptor_of(file), static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_DONTNEED);
}

void read_ahead(FileHandle file, std::uint64_t offset, std::uint64_t length)
{
    posix_fadvise(descriptor_of(file), static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_WILLNEED);
}

std::uint64_t cached_bytes(FileHandle file, std::uint64_t size)
{
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident;
    std::uint64_t cached = 0;
    for (std::uint64_t offset = 0; offset < size; offset += RESIDENCY_PROBE) {
        const auto length = static_cast<std::size_t>(std::min(RESIDENCY_PROBE, size - offset));
        void* mapping = mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor_of(file), static_cast<off_t>(offset));
        if (mapping == MAP_FAILED)
            break;
        resident.resize((length + page - 1) / page);
        if (mincore(mapping, length, resident.data()) == 0) {
            for (std::size_t index = 0; index < resident.size(); ++index)
                if ((resident[index] & 1) != 0)
                    cached += std::min<std::uint64_t>(page, length - index * page);
        }
        munmap(mapping, length);
    }
    return cached;
}

bool read_from_medium(FileHandle file)
{
    const int descriptor = descriptor_of(file);
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1 || fcntl(descriptor, F_SETFL, flags | O_DIRECT) != 0)
        return false;
    // Some volumes take the flag and refuse the reads: try one.
    void* probe = nullptr;
    if (posix_memalign(&probe, MEDIUM_ALIGNMENT, MEDIUM_ALIGNMENT) != 0) {
        fcntl(descriptor, F_SETFL, flags);
        return false;
    }
    const bool readable = pread(descriptor, probe, MEDIUM_ALIGNMENT, 0) >= 0;
    std::free(probe);
    if (!readable)
        fcntl(descriptor, F_SETFL, flags);
    return readable;
}

const char* medium_refusal()
{
    // Pages dropped before the reads and behind them leave nothing for the
    // reads to find in the cache but pages still being written, which
    // cached_bytes counts.
    return nullptr;
}

} // namespace platform
