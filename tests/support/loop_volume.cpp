/*
 * Makes an ext4 or ext2 volume on a loop device, mounted at a directory named after the type, and
 * takes it all down again when it goes. The constructor goes root check, mount directory, backing
 * file, losetup, mkfs and mount, and stops at the first failure with why() set; mounted_ is what
 * ready() reports. remount() drops the mount and mounts it again. Two free helpers measure and
 * drop a file's pages in the page cache.
 */
#include "tests/support/loop_volume.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/shell_command.h"

// type_ is declared before backing_ and mount_point_, so it is already set when their names are
// built from it.
LoopVolume::LoopVolume(const std::filesystem::path& parent, std::uint64_t bytes, FileSystem file_system)
    : type_(file_system == FileSystem::ext4 ? "ext4" : "ext2"),
      backing_(parent / (std::string(type_) + ".img")),
      mount_point_(parent / type_)
{
    if (geteuid() != 0) {
        why_ = "a loop device needs root";
        return;
    }
    std::filesystem::create_directory(mount_point_);
    {
        std::FILE* image = std::fopen(backing_.c_str(), "wb");
        if (image == nullptr) {
            why_ = "cannot create " + backing_.string();
            return;
        }
        std::fclose(image);
    }
    std::filesystem::resize_file(backing_, bytes);
    std::string device;
    if (!run("losetup --find --show " + backing_.string(), &device) || device.empty()) {
        why_ = "no loop device";
        return;
    }
    // Only the first line of losetup's output, the device name, is kept.
    device_ = device.substr(0, device.find('\n'));
    // Everything initialised now, so that nothing is written in the
    // background later but what the test writes.
    const std::string make = file_system == FileSystem::ext4
                                 ? "mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "
                                 : "mkfs.ext2 -q -F -m 0 -b 1024 ";
    // For ext2, -m 0 keeps no blocks for root and -b 1024 sets 1 KiB blocks; the mount is tried
    // only when mkfs succeeded.
    if (!run(make + device_) || mount(device_.c_str(), mount_point_.c_str(), type_, 0, nullptr) != 0) {
        why_ = std::string("cannot make or mount ") + type_ + " on " + device_;
        return;
    }
    mounted_ = true;
}

LoopVolume::~LoopVolume()
{
    // mounted_ is false after any failed mount, remount's included, so that nothing is unmounted
    // twice.
    if (mounted_)
        umount2(mount_point_.c_str(), 0);
    if (!device_.empty())
        run("losetup --detach " + device_);
    std::error_code error;
    std::filesystem::remove(backing_, error);
}

bool LoopVolume::remount()
{
    // When the unmount fails, the volume stays mounted and mounted_ keeps its value.
    if (umount2(mount_point_.c_str(), 0) != 0)
        return false;
    mounted_ = mount(device_.c_str(), mount_point_.c_str(), type_, 0, nullptr) == 0;
    return mounted_;
}

bool LoopVolume::run(const std::string& command, std::string* output)
{
    std::string printed;
    // The command's error output is dropped; what it printed is added to `output`, never put in
    // its place.
    const bool succeeded = run_shell_command(command, printed, CommandErrors::dropped);
    if (output != nullptr)
        *output += printed;
    return succeeded;
}

std::uint64_t resident_bytes(const std::string& path)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    struct stat status;
    std::uint64_t resident = 0;
    // A file that is empty, or that cannot be examined, counts as 0 bytes without being mapped.
    if (fstat(file, &status) == 0 && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        void* mapping = mmap(nullptr, size, PROT_READ, MAP_SHARED, file, 0);
        if (mapping != MAP_FAILED) {
            const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
            // One mincore entry per page, rounded up: 5000 bytes with 4096-byte pages gives 2
            // entries.
            std::vector<unsigned char> pages((size + page - 1) / page);
            if (mincore(mapping, size, pages.data()) == 0)
                for (unsigned char state : pages)
                    resident += state & 1u ? page : 0;
            munmap(mapping, size);
        }
    }
    close(file);
    return resident;
}

void drop_cached_pages(const std::string& path)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    // Offset 0 with length 0 covers the whole file; dirty pages are not dropped, so they must be
    // written back before this helps.
    posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    close(file);
}
