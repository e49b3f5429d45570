// A volume of a test's own on a loop device, for what only a real block
// device shows: writeback, the page cache, data read back from the medium.
// Its backing file lies in a directory the test chooses (a small tmpfs makes
// a device whose writes fail once the tmpfs is full).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

enum class FileSystem {
    ext4,
    // 1 KiB blocks, none kept for root. Unlike a tmpfs, whose every free
    // byte can hold data, it takes blocks of its own for the block lists of
    // a growing file: a file as large as the free space runs into a full
    // volume before its end, always at the same place.
    ext2,
};

class LoopVolume {
public:
    // Needs root, losetup and mkfs of the file system; when any is missing, or a step
    // fails, ready() is false and why() says what went wrong.
    LoopVolume(const std::filesystem::path& parent, std::uint64_t bytes, FileSystem file_system = FileSystem::ext4);
    ~LoopVolume();
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;

    bool ready() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return mount_point_; }
    std::string file(const std::string& name) const { return (mount_point_ / name).string(); }

    // Unmounts and mounts again, so that what is read next comes from the
    // device; false when either step fails.
    bool remount();

private:
    bool run(const std::string& command, std::string* output = nullptr);

    const char* type_;
    std::filesystem::path backing_;
    std::filesystem::path mount_point_;
    std::string device_;
    bool mounted_ = false;
    std::string why_;
};

// How many bytes of the first `size` bytes of the file at `path` the page
// cache holds, asked page by page of a mapping of it.
std::uint64_t resident_bytes(const std::string& path);

// Drops the file's clean pages from the page cache, so that what is read of
// it next comes from its device.
void drop_cached_pages(const std::string& path);
