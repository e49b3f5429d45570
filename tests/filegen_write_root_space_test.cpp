// filegen-write --size free as root: root may write the blocks a file
// system keeps for root (5 % of an ext4 volume), so the file fills those too
// and leaves nothing that root could still write.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
