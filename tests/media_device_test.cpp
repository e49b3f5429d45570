// Whole block devices through the platform: a loop device of the test's own
// written from its first byte to its last and read back from the medium, and
// refused for writing while a file system on it or on one of its partitions
// is mounted or another user holds it. As root; the tests skip without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/platform.h"
#include "tests/support/expected_file.h"
#include "tests/support/loop_device.h"
#include "tests/support/media_printing.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"

namespace {

constexpr std::uint64_t MIB = 1 << 20;
constexpr std::uint32_t SECTION = 1000000;
constexpr std::uint32_t MEDIUM_READ = 2 * MIB;

// Each 8 bytes hold their offset plus `base`, little-endian.
std::string numbered(std::uint64_t length, std::uint64_t base)
{
    std::string bytes(length, '\0');
    for (std::uint64_t at = 0; at < length; ++at)
        bytes[at] = static_cast<char>((((at & ~std::uint64_t{7}) + base) >> (8 * (at & 7))));
    return bytes;
}

std::string read_through_cache(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole of a handle opened for reading, read as the checker reads a
// medium: whole pages into pages of their own, several on their way at once.
std::string read_from_medium(FileHandle file, std::uint64_t size)
{
    constexpr int AT_ONCE = 4;
    std::vector<void*> buffers;
    for (int index = 0; index < AT_ONCE; ++index)
        buffers.push_back(platform::allocate_pages(MEDIUM_READ));
    std::string contents;
    for (std::uint64_t offset = 0; offset < size; offset += AT_ONCE * std::uint64_t{MEDIUM_READ}) {
        int started = 0;
        for (; started < AT_ONCE && offset + started * std::uint64_t{MEDIUM_READ} < size; ++started) {
            const std::uint64_t at = offset + started * std::uint64_t{MEDIUM_READ};
            platform::start_medium_read(file, buffers[started], MEDIUM_READ, at);
        }
        for (int index = 0; index < started; ++index) {
            std::uint32_t got = 0;
            if (!platform::finish_medium_read(buffers[index], got)) {
                ADD_FAILURE() << "reading at " << offset + index * std::uint64_t{MEDIUM_READ} << ": "
                              << platform::read_failure();
                got = 0;
            }
            contents.append(static_cast<const char*>(buffers[index]), got);
        }
    }
    for (void* buffer : buffers)
        platform::release_pages(buffer, MEDIUM_READ);
    return contents;
}

TEST(WholeDevice, IsWrittenToItsLastByteAndReadBackFromTheMediumPastTheCache)
{
    // Not a whole number of pages: the last read from the medium comes back
    // short.
    constexpr std::uint64_t DEVICE_BYTES = 16 * MIB + 1536;
    TemporaryDirectory directory;
    LoopDevice loop(directory.path(), DEVICE_BYTES);
    if (!loop.ready())
        GTEST_SKIP() << loop.why();
    const char* const device = loop.device().c_str();
    EXPECT_EQ(platform::path_kind(device), platform::PathKind::block_device);

    platform::DeviceRefusal why = platform::DeviceRefusal::other;
    const FileHandle out = platform::open_device_for_writing(device, why);
    ASSERT_NE(out, INVALID_HANDLE_VALUE) << platform::media_failure();
    EXPECT_EQ(why, platform::DeviceRefusal::none);
    std::uint64_t size = 0;
    ASSERT_TRUE(platform::device_size(out, size)) << platform::media_failure();
    ASSERT_EQ(size, DEVICE_BYTES);

    // In sections, with write-behind's calls between them, as the writer
    // makes them on a file.
    const std::string written = numbered(size, 0);
    for (std::uint64_t offset = 0; offset < size; offset += SECTION) {
        const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(SECTION, size - offset));
        std::uint32_t accepted = 0;
        ASSERT_TRUE(platform::write_file(out, written.data() + offset, length, accepted)) << platform::write_failure();
        ASSERT_EQ(accepted, length);
        EXPECT_EQ(platform::start_writeback(out, offset, length), platform::DiskStep::done);
    }
    EXPECT_EQ(platform::wait_for_writeback(out, 0, size), platform::DiskStep::done);
    // A device ends where it ends: a write past it finds no room.
    std::uint32_t accepted = 0;
    EXPECT_FALSE(platform::write_file(out, written.data(), 4096, accepted));
    EXPECT_EQ(platform::write_failure_kind(), platform::WriteFailure::volume_full) << platform::write_failure();
    EXPECT_EQ(platform::sync_file_data(out), platform::DiskStep::done);
    EXPECT_TRUE(platform::close_file(out));
    EXPECT_TRUE(same_bytes(contents_of(loop.backing()), written));

    // The device's page cache holds what was written once it was read
    // through it, for as long as someone has the device open (the last to
    // close it drops its pages); then the medium changes under it, which
    // only a read past the cache sees.
    const int keeper = open(device, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(keeper, 0) << std::strerror(errno);
    ASSERT_TRUE(same_bytes(read_through_cache(device), written));
    const std::string changed = numbered(size, std::uint64_t{1} << 40);
    std::ofstream(loop.backing(), std::ios::binary | std::ios::in) << changed;
    ASSERT_TRUE(same_bytes(read_through_cache(device), written)) << "the device's cache was not kept";

    bool mounted = true;
    size = 0;
    const FileHandle in = platform::open_device_for_reading(device, size, mounted);
    ASSERT_NE(in, INVALID_HANDLE_VALUE) << platform::media_failure();
    EXPECT_EQ(size, DEVICE_BYTES);
    EXPECT_FALSE(mounted);
    ASSERT_TRUE(platform::read_from_medium(in));
    EXPECT_TRUE(same_bytes(read_from_medium(in, size), changed));
    platform::close_file(in);
    close(keeper);
}

enum class Holder { file_system, partitions_file_system, exclusive_opener, partitions_exclusive_opener, writer };

struct HeldCase {
    const char* name;
    Holder holder;
    platform::DeviceRefusal refusal;
};

class HeldDevice : public testing::TestWithParam<HeldCase> {};

TEST_P(HeldDevice, IsRefusedForWritingAndReadWithItsMountTold)
{
    const Holder holder = GetParam().holder;
    const bool on_partition = holder == Holder::partitions_file_system || holder == Holder::partitions_exclusive_opener;
    TemporaryDirectory directory;
    LoopDevice loop(directory.path(), 64 * MIB, on_partition ? std::vector<std::uint64_t>{16, 16}
                                                             : std::vector<std::uint64_t>{});
    if (!loop.ready())
        GTEST_SKIP() << loop.why();
    const char* const device = loop.device().c_str();
    // A space in the mount point, which the kernel's table escapes.
    const std::string mount_name = "mount point";
    std::string mount;
    int held = -1;
    FileHandle writer = INVALID_HANDLE_VALUE;
    platform::DeviceRefusal why = platform::DeviceRefusal::none;
    switch (holder) {
    case Holder::file_system:
    case Holder::partitions_file_system: {
        const std::string mounted = on_partition ? loop.partition(2) : loop.device();
        ASSERT_TRUE(loop.make_ext4(mounted) && loop.mount_ext4(mounted, mount_name)) << loop.why();
        mount = mounted + " on " + loop.mount_point(mount_name).string();
        break;
    }
    case Holder::exclusive_opener:
    case Holder::partitions_exclusive_opener:
        held = open((on_partition ? loop.partition(1) : loop.device()).c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
        ASSERT_GE(held, 0) << std::strerror(errno);
        break;
    case Holder::writer:
        writer = platform::open_device_for_writing(device, why);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE) << platform::media_failure();
        break;
    }

    EXPECT_EQ(platform::open_device_for_writing(device, why), INVALID_HANDLE_VALUE);
    EXPECT_EQ(why, GetParam().refusal);
    EXPECT_EQ(platform::media_failure(), mount.empty() ? std::string(std::strerror(EBUSY)) : mount);
    EXPECT_EQ(platform::mount_of_device(device), mount);

    // A check may read it all the same, told whether it is mounted.
    std::uint64_t size = 0;
    bool mounted = mount.empty();
    const FileHandle in = platform::open_device_for_reading(device, size, mounted);
    EXPECT_NE(in, INVALID_HANDLE_VALUE) << platform::media_failure();
    EXPECT_EQ(size, 64 * MIB);
    EXPECT_EQ(mounted, !mount.empty());

    if (in != INVALID_HANDLE_VALUE)
        platform::close_file(in);
    if (writer != INVALID_HANDLE_VALUE)
        platform::close_file(writer);
    if (held >= 0)
        close(held);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldDevice,
    testing::Values(HeldCase{"ItsFileSystemMounted", Holder::file_system, platform::DeviceRefusal::mounted},
                    HeldCase{"APartitionsFileSystemMounted", Holder::partitions_file_system,
                             platform::DeviceRefusal::mounted},
                    HeldCase{"OpenedExclusivelyElsewhere", Holder::exclusive_opener, platform::DeviceRefusal::busy},
                    HeldCase{"APartitionOpenedExclusivelyElsewhere", Holder::partitions_exclusive_opener,
                             platform::DeviceRefusal::busy},
                    HeldCase{"OpenForWritingAlready", Holder::writer, platform::DeviceRefusal::busy}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

TEST(WrittenDevice, KeepsItsPartitionsFromBeingMountedWhileOpenForWriting)
{
    TemporaryDirectory directory;
    LoopDevice loop(directory.path(), 64 * MIB, {16, 16});
    if (!loop.ready())
        GTEST_SKIP() << loop.why();
    ASSERT_TRUE(loop.make_ext4(loop.partition(1))) << loop.why();
    platform::DeviceRefusal why = platform::DeviceRefusal::other;
    const FileHandle out = platform::open_device_for_writing(loop.device().c_str(), why);
    ASSERT_NE(out, INVALID_HANDLE_VALUE) << platform::media_failure();

    EXPECT_FALSE(loop.mount_ext4(loop.partition(1), "while written"));

    platform::close_file(out);
    EXPECT_TRUE(loop.mount_ext4(loop.partition(1), "once closed")) << loop.why();
}

TEST(WrittenDevice, IsRefusedToAUserWithoutTheRightToIt)
{
    TemporaryDirectory directory;
    LoopDevice loop(directory.path(), 16 * MIB);
    if (!loop.ready())
        GTEST_SKIP() << loop.why();
    // The device node lets its owner and group write, as a system's disks
    // do; nobody is neither.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        platform::DeviceRefusal why = platform::DeviceRefusal::none;
        const FileHandle out = platform::open_device_for_writing(loop.device().c_str(), why);
        _exit(out == INVALID_HANDLE_VALUE ? static_cast<int>(why) : 101);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(platform::DeviceRefusal::permission));
}

} // namespace
