/*
 * Builds a loop device over a file of the test's own, optionally with a partition table, and
 * undoes every step when it goes. The constructor runs in order: root check, an empty backing file
 * extended to the asked size, losetup, then sfdisk, partx and a wait for each partition node. Any
 * failing step stops there through fail(), which records why() and leaves ready() false. make_ext4
 * and mount_ext4 act on the device or a partition afterwards, and each mount they make is
 * remembered so that the destructor can unmount it before detaching the device and deleting the
 * file.
 */
#include "tests/support/loop_device.h"

#include <chrono>
#include <cstdio>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

#include "tests/support/shell_command.h"

namespace {

// The kernel makes a partition's node as it adds the partition; a moment
// may pass before it shows.
bool appears(const std::string& node)
{
    // Polls every 10 ms and gives up only once five seconds have passed with the node still
    // absent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (access(node.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

LoopDevice::LoopDevice(const std::filesystem::path& parent, std::uint64_t bytes,
                       const std::vector<std::uint64_t>& partition_mib)
    : backing_(parent / "device.img")
{
    if (geteuid() != 0) {
        fail("a loop device needs root");
        return;
    }
    {
        // Mode "wb" creates the file or empties an existing one; resize_file then extends it to
        // `bytes`, and the added part reads as zeros.
        std::FILE* image = std::fopen(backing_.c_str(), "wb");
        if (image == nullptr) {
            fail("cannot create " + backing_.string());
            return;
        }
        std::fclose(image);
    }
    std::filesystem::resize_file(backing_, bytes);
    // Kept for the destructor, which has the kernel forget the partitions only when there are
    // some.
    partitioned_ = !partition_mib.empty();
    std::string output;
    // -P asks the kernel to keep the device's partitions, and to drop them
    // when the device is detached.
    if (!run_shell_command(std::string("losetup --find --show ") + (partitioned_ ? "-P " : "") + backing_.string(),
                           output) ||
        output.rfind("/dev/loop", 0) != 0) {
        // Output that does not begin with /dev/loop is not a device name, so whatever losetup
        // printed goes into why().
        fail("no loop device: " + output);
        return;
    }
    // losetup --show prints the name and a newline; only the text before the first newline is
    // kept.
    device_ = output.substr(0, output.find('\n'));
    if (partitioned_) {
        // For partition_mib {4, 8} the table reads "label: dos", "size=4MiB", "size=8MiB", one per
        // line, and sfdisk lays the partitions out one after another.
        std::string table = "label: dos\n";
        for (const std::uint64_t mib : partition_mib)
            table += "size=" + std::to_string(mib) + "MiB\n";
        // sfdisk asks the kernel to read the new table, which a kernel
        // without the parsers of partition tables cannot: partx then adds
        // the partitions from what it reads itself.
        output.clear();
        if (!run_shell_command("printf '" + table + "' | sfdisk --quiet " + device_, output) ||
            !run_shell_command("partx --update " + device_, output)) {
            fail("cannot cut " + device_ + " into partitions: " + output);
            return;
        }
        // Partitions are numbered from 1, so the first waited for is partition(1), such as
        // /dev/loop3p1.
        for (int number = 1; number <= static_cast<int>(partition_mib.size()); ++number) {
            if (!appears(partition(number))) {
                fail("no " + partition(number) + " after partx");
                return;
            }
        }
    }
    ready_ = true;
}

LoopDevice::~LoopDevice()
{
    // The last mount is undone first; a mount that is still busy is detached lazily instead, so
    // that the device can still be let go.
    for (auto point = mount_points_.rbegin(); point != mount_points_.rend(); ++point) {
        if (umount2(point->c_str(), 0) != 0)
            umount2(point->c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove(*point, ignored);
    }
    // An empty device_ means losetup never gave one, so there is nothing to detach.
    if (!device_.empty()) {
        std::string ignored;
        if (partitioned_)
            run_shell_command("partx --delete " + device_, ignored);
        run_shell_command("losetup --detach " + device_, ignored);
    }
    std::error_code ignored;
    std::filesystem::remove(backing_, ignored);
}

bool LoopDevice::make_ext4(const std::string& device)
{
    std::string output;
    // Zero lazy init has mkfs write the inode tables and journal now rather than later in the
    // background, and nodiscard keeps it from discarding the device's blocks first.
    if (!run_shell_command("mkfs.ext4 -q -F -E nodiscard,lazy_itable_init=0,lazy_journal_init=0 " + device, output))
        return fail("mkfs.ext4 failed on " + device + ": " + output);
    return true;
}

bool LoopDevice::mount_ext4(const std::string& device, const std::string& mount_name)
{
    const std::filesystem::path point = mount_point(mount_name);
    std::filesystem::create_directories(point);
    if (mount(device.c_str(), point.c_str(), "ext4", 0, nullptr) != 0)
        return fail("cannot mount the ext4 on " + device + " at " + point.string());
    // A point is recorded only after the mount succeeds, so that the destructor unmounts only what
    // is mounted.
    mount_points_.push_back(point);
    return true;
}

bool LoopDevice::fail(const std::string& why)
{
    // Returns false, so that a caller can report a failure and return in one statement.
    why_ = why;
    return false;
}
