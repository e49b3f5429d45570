/*
 * Reads files for the platform layer: a file is opened once for one pass from start to end, read
 * whole or at an offset, and the medium reads are started into a buffer and later collected by
 * that same buffer. A medium read goes to background_reads when it will take it, and otherwise
 * runs at once with pread, its outcome kept until it is collected. Every failure leaves its text
 * in last_read_failure for read_failure to return. The file also reads a monotonic clock and the
 * error stream's terminal and width.
 */
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/background_reads.h"

namespace {

const char* last_read_failure = "";

// The reads started and not yet waited for, by the buffer they fill.
struct MediumRead {
    // The buffer the read fills; nullptr marks a free entry, which is how start_medium_read finds
    // one.
    const void* data = nullptr;
    bool done = false;
    // Bytes, or -1 and `error`.
    ssize_t result = 0;
    // Only looked at when result is negative.
    int error = 0;
};
MediumRead medium_reads[platform::MEDIUM_READS_AT_ONCE];

// Matches by address, so passing nullptr finds a free entry.
MediumRead* medium_read_into(const void* data)
{
    for (MediumRead& read : medium_reads)
        if (read.data == data)
            return &read;
    return nullptr;
}

} // namespace

namespace platform {

FileHandle open_file_for_reading(const char* path, std::uint64_t& size)
{
    // Non-blocking, so that a fifo named by mistake is refused rather than
    // waited on.
    int descriptor = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        last_read_failure = std::strerror(errno);
        return INVALID_HANDLE_VALUE;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        last_read_failure = std::strerror(errno);
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    // A directory or device opens and stats without error, so it is refused here by its type.
    if (!S_ISREG(status.st_mode)) {
        last_read_failure = S_ISDIR(status.st_mode) ? "Is a directory" : "Not a regular file";
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    // The file is read once from start to end: let the kernel read ahead
    // far and drop what was read.
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The size as fstat saw it at open time.
    size = static_cast<std::uint64_t>(status.st_size);
    return descriptor;
}

bool read_file(FileHandle file, void* data, std::uint32_t length, std::uint32_t& got)
{
    ssize_t count;
    // Reading again when a signal interrupts it, so that a signal is not reported as a failed
    // read.
    do
        count = read(static_cast<int>(file), data, length);
    while (count < 0 && errno == EINTR);
    if (count < 0) {
        last_read_failure = std::strerror(errno);
        return false;
    }
    got = static_cast<std::uint32_t>(count);
    return true;
}

void start_medium_read(FileHandle file, void* data, std::uint32_t length, std::uint64_t offset)
{
    MediumRead* read = medium_read_into(nullptr);
    if (read == nullptr)
        return;
    *read = MediumRead{};
    read->data = data;
    // When the background start is refused, the read runs here and its outcome is stored as
    // already done.
    if (background_reads::start(static_cast<int>(file), data, length, offset))
        return;
    do
        read->result = pread(static_cast<int>(file), data, length, static_cast<off_t>(offset));
    while (read->result < 0 && errno == EINTR);
    // Kept even on success; finish_medium_read reads it only when result is negative.
    read->error = errno;
    read->done = true;
}

bool finish_medium_read(const void* data, std::uint32_t& got)
{
    MediumRead* const read = medium_read_into(data);
    if (read == nullptr) {
        last_read_failure = std::strerror(EINVAL);
        return false;
    }
    // The reads end in any order; each outcome waits in its own entry.
    while (!read->done) {
        const void* filled = nullptr;
        std::int64_t result = 0;
        // Before that, another read's outcome may arrive; it is filed under its own buffer and the
        // loop goes on.
        if (!background_reads::wait_for_one(filled, result)) {
            last_read_failure = std::strerror(errno);
            read->data = nullptr;
            return false;
        }
        MediumRead* const ended = medium_read_into(filled);
        // An outcome for a buffer that no entry holds is dropped.
        if (ended == nullptr)
            continue;
        ended->done = true;
        // A negative result carries the error negated: -5 becomes result -1 with error 5.
        ended->result = result < 0 ? -1 : static_cast<ssize_t>(result);
        ended->error = result < 0 ? static_cast<int>(-result) : 0;
    }
    // The entry is freed before the outcome is returned, so the same buffer can be started again.
    read->data = nullptr;
    if (read->result < 0) {
        last_read_failure = std::strerror(read->error);
        return false;
    }
    got = static_cast<std::uint32_t>(read->result);
    return true;
}

FileHandle standard_input_for_reading()
{
    return STDIN_FILENO;
}

bool read_file_at(FileHandle file, std::uint64_t offset, void* data, std::uint32_t length, std::uint32_t& got)
{
    ssize_t count;
    do
        count = pread(static_cast<int>(file), data, length, static_cast<off_t>(offset));
    while (count < 0 && errno == EINTR);
    if (count < 0) {
        last_read_failure = std::strerror(errno);
        return false;
    }
    got = static_cast<std::uint32_t>(count);
    return true;
}

const char* read_failure()
{
    return last_read_failure;
}

double monotonic_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 3 seconds and 500000000 nanoseconds give 3.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool error_stream_is_console()
{
    return isatty(STDERR_FILENO) == 1;
}

int error_stream_width()
{
    struct winsize size;
    // 0 when the size cannot be read, as when the error stream is not a terminal.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

} // namespace platform
