#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/process_state.h"

namespace {

const char* last_creation_failure = "";
bool last_creation_found_existing = false;
int last_write_error = 0;

// Only a regular file will do: opening never blocks on a device or a fifo,
// and none of them is truncated or written.
bool is_regular_file(int descriptor)
{
    struct stat status;
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool make_blocking(int descriptor)
{
    int flags = fcntl(descriptor, F_GETFL);
    return flags != -1 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Takes a descriptor just opened for the run. Locked before it is emptied:
// a file another run is writing stays as it is. Closed again, with the
// reason noted, when it will not do.
FileHandle claim_for_run(int descriptor)
{
    if (!is_regular_file(descriptor)) {
        last_creation_failure = "Not a regular file";
    } else if (!make_blocking(descriptor) || flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        last_creation_failure = errno == EWOULDBLOCK ? "Another run is writing it" : std::strerror(errno);
    } else if (ftruncate(descriptor, 0) != 0) {
        last_creation_failure = std::strerror(errno);
    } else {
        return descriptor;
    }
    close(descriptor);
    return INVALID_HANDLE_VALUE;
}

FileHandle open_for_run(const char* path, int creation_flags)
{
    last_creation_found_existing = false;
    int descriptor = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | creation_flags, 0666);
    if (descriptor < 0) {
        last_creation_found_existing = errno == EEXIST;
        last_creation_failure = std::strerror(errno);
        return INVALID_HANDLE_VALUE;
    }
    return claim_for_run(descriptor);
}

} // namespace

namespace platform {

FileHandle create_file(const char* path)
{
    return open_for_run(path, O_CREAT);
}

FileHandle create_new_file(const char* path)
{
    return open_for_run(path, O_CREAT | O_EXCL);
}

void let_readers_in()
{
    // The run's lock keeps other runs out, never a reader.
}

bool creation_failed_as_existing()
{
    return last_creation_found_existing;
}

const char* creation_failure()
{
    return last_creation_failure;
}

bool file_size(const char* path, std::uint64_t& size)
{
    struct stat status;
    if (stat(path, &status) != 0)
        return false;
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

bool same_file(const char* first, const char* second)
{
    struct stat one;
    struct stat other;
    return stat(first, &one) == 0 && stat(second, &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

bool write_file(FileHandle file, const void* data, std::uint32_t length, std::uint32_t& written)
{
    // The end of the process lets this write return before it closes the
    // file, so the file ends where a write ended, never inside one.
    posix::begin_file_write();
    ssize_t count;
    do
        count = write(static_cast<int>(file), data, length);
    while (count < 0 && errno == EINTR);
    posix::end_file_write();
    if (count < 0) {
        last_write_error = errno;
        posix::wait_if_ending_elsewhere();
        return false;
    }
    written = static_cast<std::uint32_t>(count);
    return true;
}

WriteFailure write_failure_kind()
{
    if (last_write_error == ENOSPC || last_write_error == EDQUOT)
        return WriteFailure::volume_full;
    if (last_write_error == EFBIG)
        return WriteFailure::file_too_large;
    return WriteFailure::other;
}

const char* write_failure()
{
    return std::strerror(last_write_error);
}

bool close_file(FileHandle file)
{
    posix::wait_for_file_writes();
    // Not retried on EINTR: the descriptor is gone either way.
    return close(static_cast<int>(file)) == 0;
}

void remove_file(const char* path)
{
    std::remove(path);
}

bool volume_free_space(const char* path, std::uint64_t& free_bytes)
{
    struct statvfs volume;
    if (statvfs(path, &volume) != 0)
        return false;
    free_bytes = static_cast<std::uint64_t>(volume.f_bfree) * volume.f_frsize;
    return true;
}

} // namespace platform
