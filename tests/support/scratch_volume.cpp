/*
 * Makes a "volume" directory under the parent and, when running as root, mounts a tmpfs of the
 * given size there. The destructor detaches the mount. The free functions read space figures
 * through statvfs, or measure the space left by filling a new file until a write fails.
 */
#include "tests/support/scratch_volume.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

ScratchVolume::ScratchVolume(const std::filesystem::path& parent, std::uint64_t bytes) : path_(parent / "volume")
{
    // The directory is created even without root, so path() names an existing directory either
    // way, while mounted_ stays false.
    std::filesystem::create_directory(path_);
    if (geteuid() != 0)
        return;
    // tmpfs takes the size in bytes; for example, 1048576 gives "size=1048576,mode=0755".
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = mount("filegen-e2e", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

ScratchVolume::~ScratchVolume()
{
    // Detached, so that a file some failed run still holds open cannot keep
    // the volume mounted.
    if (mounted_)
        umount2(path_.c_str(), MNT_DETACH);
}

std::uint64_t free_bytes_at(const std::filesystem::path& path)
{
    struct statvfs volume;
    if (statvfs(path.c_str(), &volume) != 0)
        return 0;
    // f_bfree counts every free block, including those reserved for root, multiplied by the
    // fragment size. If statvfs fails, the result is 0.
    return static_cast<std::uint64_t>(volume.f_bfree) * volume.f_frsize;
}

std::uint64_t available_bytes_at(const std::filesystem::path& path)
{
    struct statvfs volume;
    if (statvfs(path.c_str(), &volume) != 0)
        return 0;
    // f_bavail leaves out the blocks reserved for root, so this figure is at most free_bytes_at.
    return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}

std::uint64_t bytes_that_still_fit(const std::string& path)
{
    // O_EXCL makes an existing file at the path fail creation instead of being overwritten and
    // counted.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) {
        ADD_FAILURE() << "cannot create " << path;
        return 0;
    }
    const std::vector<char> block(4096, '*');
    std::uint64_t written = 0;
    for (;;) {
        const ssize_t count = write(file, block.data(), block.size());
        // EINTR is retried. Any other error, or a write of zero bytes, ends the loop. A short
        // write is counted, and the next write then fails.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<std::uint64_t>(count);
    }
    // A failed fsync fails the test, but the count of bytes written is still returned.
    if (fsync(file) != 0)
        ADD_FAILURE() << "the bytes that fit did not reach the disk";
    close(file);
    return written;
}
