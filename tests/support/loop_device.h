// A bare block device of a test's own: a loop device over a file in a
// directory the test chooses, with no file system until the test makes one,
// cut into partitions when asked. Everything it mounted, the partitions and
// the device itself go with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class LoopDevice {
public:
    // A device of `bytes` (whole 512-byte sectors; the rest of the backing
    // file is not part of it). With `partition_mib`, a partition table on
    // it and a partition of each size in MiB, in order, the first at 1 MiB.
    // Needs root, losetup and, for partitions, sfdisk and partx; when any
    // is missing, or a step fails, ready() is false and why() says what
    // went wrong.
    LoopDevice(const std::filesystem::path& parent, std::uint64_t bytes,
               const std::vector<std::uint64_t>& partition_mib = {});
    ~LoopDevice();
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    bool ready() const { return ready_; }
    const std::string& why() const { return why_; }
    // e.g. /dev/loop3, and its partition 2, /dev/loop3p2.
    const std::string& device() const { return device_; }
    std::string partition(int number) const { return device_ + "p" + std::to_string(number); }
    // The file under the device: what reaches it was written to the device.
    const std::filesystem::path& backing() const { return backing_; }

    // Makes an ext4 on `device` (the device or one of its partitions);
    // false, with why() telling, when it fails.
    bool make_ext4(const std::string& device);
    // Mounts the ext4 on `device` at a directory of its own, named
    // `mount_name`, beside the backing; false, with why() telling, when it
    // fails. Unmounted when the device goes.
    bool mount_ext4(const std::string& device, const std::string& mount_name);
    std::filesystem::path mount_point(const std::string& mount_name) const
    {
        return backing_.parent_path() / mount_name;
    }

private:
    bool fail(const std::string& why);

    std::filesystem::path backing_;
    std::string device_;
    bool partitioned_ = false;
    std::vector<std::filesystem::path> mount_points_;
    bool ready_ = false;
    std::string why_;
};
