// filegen-write's sets where the volume or the user ends them: --size free
// fills an ext4 volume with whole files and a last one that ends where the
// volume is full; a volume full before a set's size is a write error that
// tells what of the set is on the disk; Ctrl+C keeps the files so far and
// whole sections of the one it interrupted. Every file holds the bytes of
// its place in the set.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "generate/random_fill.h"
#include "tests/support/expected_file.h"
#include "tests/support/loop_volume.h"
#include "tests/support/run_helpers.h"
#include "tests/support/scratch_volume.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"
#include "tests/support/zero_fill_run.h"

namespace {

constexpr std::uint64_t SEED = 7;
constexpr std::uint64_t SECTION = 1000000;

struct Part {
    std::string name;
    std::uint64_t size;
};

// The set's files in `directory`, in order, with their sizes; what a file
// system keeps for itself (lost+found) is no part of it.
std::vector<Part> parts_in(const std::filesystem::path& directory)
{
    std::vector<Part> parts;
    for (const std::string& name : entries_of(directory))
        if (name != "lost+found")
            parts.push_back({name, std::filesystem::file_size(directory / name)});
    return parts;
}

std::uint64_t bytes_of(const std::vector<Part>& parts)
{
    std::uint64_t bytes = 0;
    for (const Part& part : parts)
        bytes += part.size;
    return bytes;
}

// The files are numbered from 1 without a gap, every one but the last holds
// `part_size` bytes, and the first and last sections of each are the
// model's for its place in a set of `set_size` bytes (0: until the volume
// was full). A file cut short holds the first bytes of the one it was to
// be, as a single file does.
void expect_set(const std::filesystem::path& directory, const std::vector<Part>& parts, std::uint64_t part_size,
                std::uint64_t set_size)
{
    for (std::size_t number = 0; number < parts.size(); ++number) {
        const Part& part = parts[number];
        SCOPED_TRACE(part.name);
        char name[32];
        std::snprintf(name, sizeof name, "%06zu.fgd", number + 1);
        EXPECT_EQ(part.name, name);
        if (number + 1 < parts.size()) {
            EXPECT_EQ(part.size, part_size);
        }
        const auto file_number = static_cast<std::uint32_t>(number);
        const FillChoice choice = set_part_choice(format::tag_for_seed(SEED), set_size, file_number, number * part_size);
        const std::uint64_t planned = set_size == 0 ? part_size : std::min(part_size, set_size - choice.file_start);
        const std::string bytes = contents_of(directory / part.name);
        const std::uint64_t last = (part.size - 1) / SECTION;
        for (const std::uint64_t k : {std::uint64_t{0}, last}) {
            const std::string actual = bytes.substr(k * SECTION, SECTION);
            const std::string expected = expected_section(planned, writer_section_size(planned), choice, k);
            EXPECT_TRUE(same_bytes(actual, expected.substr(0, actual.size()))) << "section " << k;
        }
    }
}

TEST(FilegenWriteSetVolume, SizeFreeFillsTheVolumeWithWholeFiles)
{
    TemporaryDirectory parent;
    LoopVolume volume(parent.path(), 300 * 1024 * 1024);
    if (!volume.ready())
        GTEST_SKIP() << volume.why();

    const ProgramOutcome outcome = run_program(writer_run(
        {"--size", "free", "--part-size", "64000000", "--seed", std::to_string(SEED), "."}, volume.path().string()));

    ASSERT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    const std::vector<Part> parts = parts_in(volume.path());
    ASSERT_GE(parts.size(), 4u);
    EXPECT_GT(parts.back().size, 0u);
    EXPECT_LE(parts.back().size, 64000000u);
    // The marks say the set ran until the volume was full.
    expect_set(volume.path(), parts, 64000000, 0);
    EXPECT_EQ(outcome.output.rfind("wrote " + with_digit_groups(bytes_of(parts)) + " bytes to . in ", 0), 0u)
        << outcome.output;
    EXPECT_NE(outcome.output.find("\na set of " + std::to_string(parts.size()) + " files, 000001.fgd to "),
              std::string::npos)
        << outcome.output;
    EXPECT_EQ(bytes_that_still_fit(volume.file("more.dat")), 0u);
}

TEST(FilegenWriteSetVolume, AVolumeFullBeforeTheSetsSizeIsAWriteErrorThatTellsWhatIsOnTheDisk)
{
    TemporaryDirectory parent;
    LoopVolume volume(parent.path(), 8 * 1024 * 1024, FileSystem::ext2);
    if (!volume.ready())
        GTEST_SKIP() << volume.why();
    const std::uint64_t free_bytes = available_bytes_at(volume.path());

    const ProgramOutcome outcome =
        run_program(writer_run({"--size", std::to_string(free_bytes), "--part-size", "1MB", "--seed",
                                std::to_string(SEED), "."},
                               volume.path().string()));

    EXPECT_EQ(outcome.status, ExitStatus::exited(1));
    EXPECT_EQ(outcome.output, "");
    const std::vector<Part> parts = parts_in(volume.path());
    ASSERT_FALSE(parts.empty());
    ASSERT_LT(bytes_of(parts), free_bytes);
    expect_set(volume.path(), parts, SECTION, free_bytes);
    // The file the volume refused may have been left empty, and taken away.
    EXPECT_NE(outcome.error.find("\nfilegen-write: write error at offset "), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find(": No space left on device; the "), std::string::npos) << outcome.error;
    const std::string kept = "; . keeps the first " + with_digit_groups(bytes_of(parts)) + " bytes of the set, in " +
                             std::to_string(parts.size()) + " files\n";
    EXPECT_EQ(outcome.error.substr(outcome.error.size() - std::min(outcome.error.size(), kept.size())), kept)
        << outcome.error;
}

TEST(FilegenWriteSetVolume, CtrlCKeepsTheFilesSoFarAndWholeSectionsOfTheLast)
{
    constexpr std::uint64_t PART = 100000000;
    TemporaryDirectory parent;
    ScratchVolume volume(parent.path(), 10 * PART + 64 * SECTION);
    if (!volume.mounted())
        GTEST_SKIP() << "mounting a volume of the test's own needs root";
    TerminalSession session(writer_launch(
        {"--size", std::to_string(10 * PART), "--part-size", std::to_string(PART), "--seed", std::to_string(SEED), "."},
        volume.path().string()));
    // Under way in the second file.
    ASSERT_TRUE(session.wait_until([&] { return std::filesystem::exists(volume.path() / "000002.fgd"); },
                                   "the second file", std::chrono::seconds(30)));

    session.send_signal(SIGINT);

    ASSERT_EQ(session.wait_for_exit(std::chrono::seconds(60)), ExitStatus::killed_by(SIGINT)) << session.error_output();
    const std::vector<Part> parts = parts_in(volume.path());
    ASSERT_GE(parts.size(), 1u);
    ASSERT_LE(parts.size(), 2u);
    EXPECT_EQ(parts.back().size % SECTION, 0u);
    expect_set(volume.path(), parts, PART, 10 * PART);
    const std::string files = parts.size() == 1 ? "1 file" : std::to_string(parts.size()) + " files";
    const std::string told = "filegen-write: interrupted; . keeps the first " + with_digit_groups(bytes_of(parts)) +
                             " bytes of the set, whole sections, in " + files + "\n";
    EXPECT_NE(session.error_output().find(told), std::string::npos) << session.error_output();
}

} // namespace
