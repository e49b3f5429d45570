#include "tests/support/loop_volume.h"

#include <cstdlib>
#include <fstream>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

bool succeeds(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

LoopVolume::LoopVolume(const std::filesystem::path& parent, std::uint64_t bytes)
    : image_(parent / "volume.img"), path_(parent / "volume")
{
    std::filesystem::create_directory(path_);
    if (geteuid() != 0)
        return;
    std::ofstream(image_, std::ios::binary).close();
    std::filesystem::resize_file(image_, bytes);
    // 1 KiB blocks, none kept for root: a block list block for every 256
    // blocks of a file.
    mounted_ = succeeds("mkfs.ext2 -q -F -m 0 -b 1024 '" + image_.string() + "'") &&
               succeeds("mount -o loop '" + image_.string() + "' '" + path_.string() + "'");
}

LoopVolume::~LoopVolume()
{
    // -d gives the loop device back too.
    if (mounted_)
        succeeds("umount -d '" + path_.string() + "'");
}

std::uint64_t available_bytes_at(const std::filesystem::path& path)
{
    struct statvfs volume;
    if (statvfs(path.c_str(), &volume) != 0)
        return 0;
    return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}
