// filegen-write --size free as root: root may write the blocks a file
// system keeps for root (5 % of an ext4 volume), so the file fills those too
// and leaves nothing that root could still write.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/expected_file.h"
#include "tests/support/loop_volume.h"
#include "tests/support/run_helpers.h"
#include "tests/support/scratch_volume.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"
#include "tests/support/zero_fill_run.h"

namespace {

constexpr std::uint64_t VOLUME_BYTES = 64 * 1024 * 1024;
const FillChoice STARS{FillKind::character, 0, '*', true};

// What this process can still write into a new file at `path`, as dd would
// find out: blocks until the volume refuses one, then on to the disk.
std::uint64_t bytes_that_still_fit(const std::string& path)
{
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) {
        ADD_FAILURE() << "cannot create " << path;
        return 0;
    }
    const std::vector<char> block(4096, '*');
    std::uint64_t written = 0;
    for (;;) {
        const ssize_t count = write(file, block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<std::uint64_t>(count);
    }
    if (fsync(file) != 0)
        ADD_FAILURE() << "the bytes that fit did not reach the disk";
    close(file);
    return written;
}

TEST(FilegenWriteRootSpace, SizeFreeAsRootFillsTheBlocksKeptForRootToo)
{
    TemporaryDirectory parent;
    LoopVolume volume(parent.path(), VOLUME_BYTES);
    if (!volume.ready())
        GTEST_SKIP() << volume.why();
    const std::uint64_t unprivileged = available_bytes_at(volume.path());
    const std::uint64_t free_bytes = free_bytes_at(volume.path());
    ASSERT_LT(unprivileged, free_bytes) << "the volume keeps no blocks for root";

    const ProgramOutcome outcome = run_program(
        writer_run({"--size", "free", "--fill", "char", "--char", "42", "out.dat"}, volume.path().string()));

    EXPECT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    const std::string written = contents_of(volume.file("out.dat"));
    EXPECT_GT(written.size(), unprivileged);
    EXPECT_EQ(outcome.output.rfind("wrote " + with_digit_groups(written.size()) + " bytes to out.dat in ", 0), 0u)
        << outcome.output;
    EXPECT_TRUE(same_bytes(written, expected_file(free_bytes, STARS).substr(0, written.size())));
    EXPECT_EQ(bytes_that_still_fit(volume.file("more.dat")), 0u);
}

} // namespace
