// filegen-write where the volume or a limit ends the file: --size free ends
// at a full volume as asked, a fixed size that meets one is a write error;
// either way every byte that reached the file is the right one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/expected_file.h"
#include "tests/support/loop_volume.h"
#include "tests/support/run_helpers.h"
#include "tests/support/scratch_volume.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

// Every scratch and loop volume in these tests is 8 MiB.
constexpr std::uint64_t VOLUME_BYTES = 8 * 1024 * 1024;
// The expected fill for "--fill char --char 42", which fills with the '*' character.
const FillChoice STARS{FillKind::character, 0, '*', true};

// Inserts a comma before each group of three digits, counting from the right. For 8388608 the
// digits are seven long, so commas go in at 4 and then 1, giving "8,388,608". The loop stops at at
// > 0, so 999 gets no leading comma.
std::string grouped(std::uint64_t bytes)
{
    std::string digits = std::to_string(bytes);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// Only the start of the report is compared, since the time that follows "in" is not checked.
std::string summary_start(std::uint64_t bytes)
{
    return "wrote " + grouped(bytes) + " bytes to out.dat in ";
}

TEST(FilegenWriteVolume, SizeFreeFillsAVolumeToTheByte)
{
    TemporaryDirectory parent;
    // The volume needs its own mount, and that needs root; without it the test skips.
    ScratchVolume volume(parent.path(), VOLUME_BYTES);
    if (!volume.mounted())
        GTEST_SKIP() << "mounting a volume of the test's own needs root";
    // Measured before the run: with --size free the file should take exactly this many bytes.
    const std::uint64_t free_bytes = available_bytes_at(volume.path());

    const ProgramOutcome outcome = run_program(
        writer_run({"--size", "free", "--fill", "char", "--char", "42", "out.dat"}, volume.path().string()));

    EXPECT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    // rfind at position 0 returning 0 means the output starts with the expected summary.
    EXPECT_EQ(outcome.output.rfind(summary_start(free_bytes), 0), 0u) << outcome.output;
    EXPECT_TRUE(same_bytes(contents_of(volume.file("out.dat")), expected_file(free_bytes, STARS)));
    // No free byte is left, so the file took the volume's whole free space.
    EXPECT_EQ(available_bytes_at(volume.path()), 0u);
}

TEST(FilegenWriteVolume, SizeFreeEndsWhereTheVolumeIsFull)
{
    TemporaryDirectory parent;
    // On ext2 the file's block lists take blocks from the same free space, so the data cannot
    // reach free_bytes.
    LoopVolume volume(parent.path(), VOLUME_BYTES, FileSystem::ext2);
    if (!volume.ready())
        GTEST_SKIP() << volume.why();
    const std::uint64_t free_bytes = available_bytes_at(volume.path());

    const ProgramOutcome outcome = run_program(
        writer_run({"--size", "free", "--fill", "char", "--char", "42", "out.dat"}, volume.path().string()));

    EXPECT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    const std::string written = contents_of(volume.path() / "out.dat");
    // The block lists took their share.
    EXPECT_LT(written.size(), free_bytes);
    // Only a lower bound: the file must still take most of the space.
    EXPECT_GT(written.size(), free_bytes / 2);
    EXPECT_EQ(outcome.output.rfind(summary_start(written.size()), 0), 0u) << outcome.output;
    // The bytes are compared with the head of the file the whole free space would have held.
    EXPECT_TRUE(same_bytes(written, expected_file(free_bytes, STARS).substr(0, written.size())));
}

TEST(FilegenWriteVolume, AFullVolumeIsAWriteErrorThatTellsWhatIsOnTheDisk)
{
    TemporaryDirectory parent;
    LoopVolume volume(parent.path(), VOLUME_BYTES, FileSystem::ext2);
    if (!volume.ready())
        GTEST_SKIP() << volume.why();
    const std::uint64_t free_bytes = available_bytes_at(volume.path());

    const ProgramOutcome outcome = run_program(writer_run(
        {"--size", std::to_string(free_bytes), "--fill", "alphabet", "out.dat"}, volume.path().string()));

    EXPECT_EQ(outcome.status, ExitStatus::exited(1));
    EXPECT_EQ(outcome.output, "");
    const std::string written = contents_of(volume.path() / "out.dat");
    // ASSERT, so the prefix and message checks run only on a file that really stopped short.
    ASSERT_LT(written.size(), free_bytes);
    EXPECT_TRUE(same_bytes(written, expected_file(free_bytes, {FillKind::alphabet, 10000, 0, true})
                                        .substr(0, written.size())));
    const std::string kept = grouped(written.size());
    // The failing offset and the count of bytes kept are the same number, both grouped.
    EXPECT_EQ(outcome.error, "filegen-write: write error at offset " + kept +
                                 " of out.dat: No space left on device; the " + kept +
                                 " bytes before it are on the disk\n");
}

TEST(FilegenWriteVolume, AFileSizeLimitIsAWriteErrorThatSaysSo)
{
    TemporaryDirectory directory;
    ProgramRun run = writer_run({"--fill", "zero", "--size", "2500000", "out.dat"}, directory.path().string());
    // Caps the child's file size below the asked size, so the write is stopped at exactly
    // 1,500,000 bytes.
    run.file_size_limit = 1500000;

    const ProgramOutcome outcome = run_program(run);

    EXPECT_EQ(outcome.status, ExitStatus::exited(1));
    EXPECT_EQ(outcome.error, "filegen-write: write error at offset 1,500,000 of out.dat: File too large (larger "
                             "than the volume or a limit of this process allows); the 1,500,000 bytes before it "
                             "are on the disk\n");
    EXPECT_TRUE(same_bytes(contents_of(directory.file("out.dat")),
                           expected_file(2500000, {FillKind::zero, 0, 0, true}).substr(0, 1500000)));
}

} // namespace
