// What the platform tells of the names a user gives the programs: what a
// path names, which devices it refuses to write before touching them, a
// FIFO read as a stream, the files of a set in a directory, and the largest
// file of a volume (FAT seen through the tests' file system seam).
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/platform.h"
#include "tests/support/media_printing.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_directory.h"

namespace {

void make_file(const std::string& path, const std::string& contents = "x")
{
    std::ofstream(path, std::ios::binary) << contents;
}

// The scene every case of a table is set in: a file, a directory, a FIFO
// and links to them.
class Names : public testing::Test {
protected:
    void SetUp() override
    {
        make_file(directory_.file("file"));
        std::filesystem::create_directory(directory_.path() / "directory");
        ASSERT_EQ(mkfifo(directory_.file("fifo").c_str(), 0600), 0);
        std::filesystem::create_symlink(directory_.path() / "file", directory_.path() / "link to file");
        std::filesystem::create_directory_symlink(directory_.path() / "directory",
                                                  directory_.path() / "link to directory");
        std::filesystem::create_symlink(directory_.path() / "gone", directory_.path() / "dangling link");
    }

    // A name in the scene, or an absolute path as it is.
    std::string path(const std::string& name) const
    {
        return name.starts_with('/') ? name : directory_.file(name);
    }

    TemporaryDirectory directory_;
};

struct KindCase {
    const char* name;
    platform::PathKind kind;
};

class PathKinds : public Names, public testing::WithParamInterface<KindCase> {};

TEST_P(PathKinds, TellWhatTheNameLeadsTo)
{
    EXPECT_EQ(platform::path_kind(path(GetParam().name).c_str()), GetParam().kind) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, PathKinds,
    testing::Values(KindCase{"file", platform::PathKind::regular_file},
                    KindCase{"directory", platform::PathKind::directory},
                    KindCase{"fifo", platform::PathKind::fifo}, KindCase{"absent", platform::PathKind::missing},
                    // Under a file, where no directory can be.
                    KindCase{"file/absent", platform::PathKind::missing},
                    KindCase{"link to file", platform::PathKind::regular_file},
                    KindCase{"link to directory", platform::PathKind::directory},
                    KindCase{"dangling link", platform::PathKind::missing},
                    KindCase{"/dev/null", platform::PathKind::other}),
    [](const testing::TestParamInfo<KindCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        return name;
    });

struct NotADevice {
    const char* name;
    platform::DeviceRefusal refusal;
    const char* failure;
};

class DeviceRefusals : public Names, public testing::WithParamInterface<NotADevice> {};

// Refused by a look at the name: a FIFO opened for writing would wait for
// a reader, and a file or a directory is none of a device's business.
TEST_P(DeviceRefusals, NamesOfNoDeviceAreRefusedUntouched)
{
    const std::string name = path(GetParam().name);
    platform::DeviceRefusal why = platform::DeviceRefusal::none;
    EXPECT_EQ(platform::open_device_for_writing(name.c_str(), why), INVALID_HANDLE_VALUE);
    EXPECT_EQ(why, GetParam().refusal);
    EXPECT_STREQ(platform::media_failure(), GetParam().failure);

    std::uint64_t size = 0;
    bool mounted = true;
    EXPECT_EQ(platform::open_device_for_reading(name.c_str(), size, mounted), INVALID_HANDLE_VALUE);
    EXPECT_STREQ(platform::media_failure(), GetParam().failure);
    EXPECT_EQ(platform::mount_of_device(name.c_str()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeviceRefusals,
    testing::Values(NotADevice{"file", platform::DeviceRefusal::not_a_device, "Not a block device"},
                    NotADevice{"directory", platform::DeviceRefusal::not_a_device, "Not a block device"},
                    NotADevice{"fifo", platform::DeviceRefusal::not_a_device, "Not a block device"},
                    NotADevice{"/dev/null", platform::DeviceRefusal::not_a_device, "Not a block device"},
                    NotADevice{"absent", platform::DeviceRefusal::other, "No such file or directory"}),
    [](const testing::TestParamInfo<NotADevice>& info) {
        return std::string(info.param.name[0] == '/' ? "null_device" : info.param.name);
    });

std::string numbered_bytes(std::size_t length)
{
    std::string bytes(length, '\0');
    for (std::size_t at = 0; at < length; ++at)
        bytes[at] = static_cast<char>(at * 7 + at / 251);
    return bytes;
}

std::string read_to_end(FileHandle stream)
{
    std::string contents;
    std::vector<char> chunk(1 << 16);
    std::uint32_t got = 0;
    while (platform::read_file(stream, chunk.data(), static_cast<std::uint32_t>(chunk.size()), got) && got > 0)
        contents.append(chunk.data(), got);
    return contents;
}

TEST_F(Names, FifoIsReadAsAStreamFromAWriterThatComesLater)
{
    // Many times what the pipe holds, so that the reader waits for the
    // writer again and again.
    const std::string sent = numbered_bytes(3000000);
    const std::string fifo = path("fifo");
    std::thread writer([&] {
        // Late, so that a reader that did not wait for a writer would have
        // found the end already.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::ofstream(fifo, std::ios::binary) << sent;
    });

    const FileHandle stream = platform::open_fifo_for_reading(fifo.c_str());
    ASSERT_NE(stream, INVALID_HANDLE_VALUE) << platform::media_failure();
    const std::string received = read_to_end(stream);
    platform::close_file(stream);
    writer.join();

    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
}

TEST_F(Names, FifoReadingRefusesWhatIsNoFifo)
{
    for (const auto& [name, failure] : {std::pair{"file", "Not a FIFO"}, std::pair{"directory", "Not a FIFO"},
                                        std::pair{"absent", "No such file or directory"}}) {
        EXPECT_EQ(platform::open_fifo_for_reading(path(name).c_str()), INVALID_HANDLE_VALUE) << name;
        EXPECT_STREQ(platform::media_failure(), failure) << name;
    }
}

TEST(SetParts, AreTheNumberedFilesInOrderAndNothingElse)
{
    TemporaryDirectory directory;
    for (const char* name : {"000010.fgd", "000002.fgd", "000001.fgd", "999999.fgd",
                             // Near misses: too few or too many digits,
                             // not digits, another ending, a letter's case.
                             "00001.fgd", "0000001.fgd", "00000a.fgd", "+00001.fgd", "000003.fgd.part", "000004.FGD",
                             "000005.fgdx", "000006fgd", "x000007.fgd", ".fgd", "000008.txt"})
        make_file(directory.file(name));
    // What a stick's file systems keep for themselves.
    std::filesystem::create_directory(directory.path() / "lost+found");
    std::filesystem::create_directory(directory.path() / "System Volume Information");

    EXPECT_EQ(platform::set_part_names(directory.path().c_str()),
              (std::vector<std::string>{"000001.fgd", "000002.fgd", "000010.fgd", "999999.fgd"}));
    EXPECT_STREQ(platform::media_failure(), "");
}

TEST(SetParts, AnEmptyDirectoryHasNoneAndOneThatCannotBeReadSaysWhy)
{
    TemporaryDirectory directory;
    EXPECT_TRUE(platform::set_part_names(directory.path().c_str()).empty());
    EXPECT_STREQ(platform::media_failure(), "");

    EXPECT_TRUE(platform::set_part_names(directory.file("absent").c_str()).empty());
    EXPECT_STREQ(platform::media_failure(), "No such file or directory");
}

struct VolumeCase {
    const char* file_system;
    std::uint64_t largest;
};

class LargestFile : public testing::TestWithParam<VolumeCase> {};

// Through the seam this test program links in place of the platform's own
// reading of the type: a test that passes for FAT shows the seam in force.
TEST_P(LargestFile, IsFatsLimitOnFatAndUnlimitedElsewhere)
{
    TemporaryDirectory directory;
    const ScopedVariable pretended("FILEGEN_TEST_FS_TYPE", GetParam().file_system);
    EXPECT_EQ(platform::largest_file_size(directory.path().c_str()), GetParam().largest);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, LargestFile,
                         testing::Values(VolumeCase{"vfat", 4294967295u}, VolumeCase{"msdos", 4294967295u},
                                         VolumeCase{"exfat", UINT64_MAX}, VolumeCase{"ntfs", UINT64_MAX},
                                         VolumeCase{"ext4", UINT64_MAX}, VolumeCase{"tmpfs", UINT64_MAX},
                                         // A volume that cannot be asked sets no limit either.
                                         VolumeCase{"unknown", UINT64_MAX}),
                         [](const testing::TestParamInfo<VolumeCase>& info) {
                             return std::string(info.param.file_system);
                         });

} // namespace
