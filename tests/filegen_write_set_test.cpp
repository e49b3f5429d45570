// filegen-write DIRECTORY: a set of numbered files, each byte for byte the
// model of its place in the set, the progress and the summary over the
// whole set, and an earlier set left alone unless forced, then replaced
// whole while every other file stays.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generate/random_fill.h"
#include "tests/support/expected_file.h"
#include "tests/support/progress_lines.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

constexpr std::uint64_t SEED = 7;

// The model of file `number` of a set of `set_size` bytes, `size` bytes
// long and starting at `start`.
std::string modelled_part(std::uint64_t set_size, std::uint32_t number, std::uint64_t start, std::uint64_t size)
{
    return expected_file(size, set_part_choice(format::tag_for_seed(SEED), set_size, number, start));
}

// A directory "set" in a directory of the test's own, and what a run there
// says.
class SetDirectory : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(set_path()); }

    std::filesystem::path set_path() const { return directory.path() / "set"; }

    ProgramOutcome write(std::vector<std::string> options) const
    {
        options.insert(options.end(), {"--seed", std::to_string(SEED), "set"});
        return run_program(writer_run(options, directory.path().string()));
    }

    void place(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(set_path() / name, std::ios::binary) << bytes;
    }

    TemporaryDirectory directory;
};

TEST_F(SetDirectory, HoldsEachFileAsTheModelOfItsPlaceInTheSet)
{
    const ProgramOutcome outcome = write({"--size", "3500000", "--part-size", "1MB"});

    ASSERT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    EXPECT_EQ(outcome.error,
              "filegen-write: writing a set of files into set: 4 files of at most 1,000,000 bytes, 3,500,000 bytes "
              "in all\n");
    EXPECT_EQ(outcome.output.rfind("wrote 3,500,000 bytes to set in ", 0), 0u) << outcome.output;
    EXPECT_NE(outcome.output.find("\na set of 4 files, 000001.fgd to 000004.fgd, of at most 1,000,000 bytes each\n"),
              std::string::npos)
        << outcome.output;
    EXPECT_EQ(entries_of(set_path()),
              (std::vector<std::string>{"000001.fgd", "000002.fgd", "000003.fgd", "000004.fgd"}));
    const std::uint64_t sizes[] = {1000000, 1000000, 1000000, 500000};
    std::uint64_t start = 0;
    for (std::uint32_t number = 0; number < 4; ++number) {
        SCOPED_TRACE(testing::Message() << "file " << number + 1);
        EXPECT_TRUE(same_bytes(contents_of(set_path() / entries_of(set_path())[number]),
                               modelled_part(3500000, number, start, sizes[number])));
        start += sizes[number];
    }
}

// Where the volume sets no limit to a file's size, the set is one file; a
// part size as large as the set makes one too, and one of several sections
// cuts the files at whole sections.
TEST_F(SetDirectory, CutsItsFilesAtThePartSizeOrNotAtAll)
{
    const struct {
        std::vector<std::string> part_size;
        std::string files;
        std::vector<std::uint64_t> sizes;
    } cases[] = {
        {{}, "1 file, the volume setting no limit to a file's size", {2500000}},
        {{"--part-size", "3MB"}, "1 file of at most 3,000,000 bytes", {2500000}},
        {{"--part-size", "2MB"}, "2 files of at most 2,000,000 bytes", {2000000, 500000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        std::vector<std::string> options = c.part_size;
        options.insert(options.end(), {"--force", "--size", "2500000"});

        const ProgramOutcome outcome = write(options);

        ASSERT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
        EXPECT_EQ(outcome.error,
                  "filegen-write: writing a set of files into set: " + c.files + ", 2,500,000 bytes in all\n");
        const std::vector<std::string> names = entries_of(set_path());
        ASSERT_EQ(names.size(), c.sizes.size());
        std::uint64_t start = 0;
        for (std::uint32_t number = 0; number < names.size(); ++number) {
            EXPECT_TRUE(same_bytes(contents_of(set_path() / names[number]),
                                   modelled_part(2500000, number, start, c.sizes[number])));
            start += c.sizes[number];
        }
    }
}

TEST_F(SetDirectory, TellsTheSetInItsJsonSummary)
{
    const ProgramOutcome outcome = write({"--json", "--size", "2500000", "--part-size", "1MB"});

    ASSERT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    const nlohmann::json summary = nlohmann::json::parse(outcome.output);
    EXPECT_EQ(summary.at("file"), nullptr);
    EXPECT_EQ(summary.at("set"),
              nlohmann::json({{"directory", "set"}, {"files", 3}, {"part_size", 1000000}, {"bytes_written", 2500000}}));
    EXPECT_EQ(summary.at("settings").at("fill"), "random");
    EXPECT_EQ(summary.at("settings").at("set_size"), 2500000u);
    EXPECT_EQ(summary.at("outcome"), "written");
    EXPECT_EQ(summary.at("bytes_written"), 2500000u);
    EXPECT_EQ(summary.at("bytes_kept"), 2500000u);
}

TEST_F(SetDirectory, ShowsItsProgressOverTheWholeSet)
{
    const ProgramOutcome outcome = write({"--progress", "--size", "3500000", "--part-size", "1MB"});

    ASSERT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    const std::string announcement = outcome.error.substr(0, outcome.error.find('\n') + 1);
    EXPECT_EQ(announcement.rfind("filegen-write: writing a set of files into set: ", 0), 0u) << announcement;
    EXPECT_TRUE(plain_lines(outcome.error.substr(announcement.size()), "wrote", "wrote 3,500,000 bytes  100%"));
}

TEST_F(SetDirectory, LeavesAnEarlierSetAloneUnlessForced)
{
    for (const char* name : {"000001.fgd", "000002.fgd", "000003.fgd"})
        place(name, "earlier");

    const ProgramOutcome outcome = write({"--size", "1MB"});

    EXPECT_EQ(outcome.status, ExitStatus::exited(2));
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.error, "filegen-write: set holds a set of files already (3 files, 000001.fgd to 000003.fgd); "
                             "--force replaces the set\n");
    for (const std::string& name : entries_of(set_path()))
        EXPECT_EQ(contents_of(set_path() / name), "earlier") << name;
}

// Forced, the earlier set goes whole, even files past the new set's last
// and gaps in its numbers, and nothing else in the directory is touched.
TEST_F(SetDirectory, ReplacesAnEarlierSetWholeAndKeepsEveryOtherFile)
{
    for (const char* name : {"000001.fgd", "000002.fgd", "000003.fgd", "000004.fgd", "000007.fgd"})
        place(name, "earlier");
    for (const char* name : {"notes.txt", "000001.txt", "00001.fgd"})
        place(name, name);

    const ProgramOutcome outcome = write({"--force", "--size", "1500000", "--part-size", "1MB"});

    ASSERT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    EXPECT_EQ(entries_of(set_path()),
              (std::vector<std::string>{"000001.fgd", "000001.txt", "000002.fgd", "00001.fgd", "notes.txt"}));
    EXPECT_TRUE(same_bytes(contents_of(set_path() / "000001.fgd"), modelled_part(1500000, 0, 0, 1000000)));
    EXPECT_TRUE(same_bytes(contents_of(set_path() / "000002.fgd"), modelled_part(1500000, 1, 1000000, 500000)));
    for (const char* name : {"notes.txt", "000001.txt", "00001.fgd"})
        EXPECT_EQ(contents_of(set_path() / name), name);
}

} // namespace
