// filegen-write's record of its own speed: the line after the summary, the
// picture --plot draws (read back by an XML parser: a point a region, the
// title that says what was written and how it ended), and the pictures it
// refuses to draw because they would land on the file it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/expected_file.h"
#include "tests/support/run_helpers.h"
#include "tests/support/svg_reading.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

constexpr std::uint64_t SIZE = 25600000;

// The texts of the picture's elements, one after the other.
std::string all_text(const std::vector<SvgElement>& elements)
{
    std::string text;
    for (const SvgElement& element : elements)
        text += element.text + "\n";
    return text;
}

TEST(WritePlot, DrawsTheWriteSpeedOfEveryRegionAndPrintsTheSpeedLine)
{
    TemporaryDirectory directory;
    const ProgramOutcome outcome = run_program(writer_run(
        {"--size", std::to_string(SIZE), "--fill", "alphabet", "--plot", "speed.svg", "out.dat"},
        directory.path().string()));

    ASSERT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    const std::regex lines("wrote 25,600,000 bytes to out\\.dat in [0-9.]+ s, [0-9,.]+ [kMG]?B/s on average\n"
                           "speed: minimum [0-9,]+\\.[0-9] MB/s, average [0-9,]+\\.[0-9] MB/s, maximum "
                           "[0-9,]+\\.[0-9] MB/s; slowest from offset [0-9,]+ to [0-9,]+\n");
    EXPECT_TRUE(std::regex_match(outcome.output, lines)) << outcome.output;
    EXPECT_TRUE(same_bytes(contents_of(directory.file("out.dat")),
                           expected_file(SIZE, {FillKind::alphabet, 10000, 0, true})));

    std::vector<SvgElement> elements;
    ASSERT_TRUE(parse_svg(contents_of(directory.file("speed.svg")), elements));
    const std::vector<SvgElement> line = of_class(elements, "speed");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(polyline_points(line[0].attribute("points")).size(), 256u);
    EXPECT_EQ(of_class(elements, "average").size(), 1u);
    EXPECT_TRUE(of_class(elements, "damaged").empty());
    const std::string text = all_text(elements);
    EXPECT_NE(text.find("out.dat, 25,600,000 bytes"), std::string::npos) << text;
    EXPECT_NE(text.find("alphabet fill, letter period 10,000, checkpoints on, sections of 1,000,000 bytes"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("filegen-write: written"), std::string::npos) << text;
    EXPECT_NE(text.find("write speed (MB/s)"), std::string::npos) << text;
}

// A write that fails is drawn too, up to where it failed, and says so.
TEST(WritePlot, OfAWriteErrorSaysWhereTheWritingStopped)
{
    TemporaryDirectory directory;
    ProgramRun run = writer_run({"--size", "2500000", "--plot", "speed.svg", "out.dat"}, directory.path().string());
    run.file_size_limit = 1500000;

    const ProgramOutcome outcome = run_program(run);

    EXPECT_EQ(outcome.status, ExitStatus::exited(1));
    EXPECT_EQ(outcome.output, "");
    std::vector<SvgElement> elements;
    ASSERT_TRUE(parse_svg(contents_of(directory.file("speed.svg")), elements));
    const std::string text = all_text(elements);
    EXPECT_NE(text.find("out.dat, 1,500,000 bytes"), std::string::npos) << text;
    EXPECT_NE(text.find("filegen-write: write error at offset 1,500,000"), std::string::npos) << text;
}

// Refused before anything is written: the directory keeps what it held,
// byte for byte, and gains nothing.
TEST(WritePlot, RefusesAPictureThatWouldLandOnTheFileOrCannotBeWritten)
{
    const std::string older = "an older file";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string message; // after "filegen-write: "
    } cases[] = {
        {"the same name", {"--plot", "out.dat", "out.dat"}, "the picture out.dat would be written over the file it is of"},
        {"the same file spelled otherwise",
         {"--plot", "./sub/../out.dat", "out.dat"},
         "the picture ./sub/../out.dat would be written over the file it is of"},
        {"a link to the file", {"--plot", "link.svg", "out.dat"}, "the picture link.svg would be written over the file it is of"},
        {"a hard link to the file",
         {"--plot", "hard.svg", "out.dat"},
         "the picture hard.svg would be written over the file it is of"},
        {"a directory that is not there",
         {"--plot", "missing/speed.svg", "out.dat"},
         "cannot write the picture missing/speed.svg: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        std::ofstream(directory.file("out.dat"), std::ios::binary) << older;
        std::filesystem::create_directory(directory.path() / "sub");
        std::filesystem::create_symlink("out.dat", directory.path() / "link.svg");
        std::filesystem::create_hard_link(directory.path() / "out.dat", directory.path() / "hard.svg");
        const std::vector<std::string> before = entries_of(directory.path());
        std::vector<std::string> arguments = {"--size", "1000", "--force"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());

        const ProgramOutcome outcome = run_program(writer_run(arguments, directory.path().string()));

        EXPECT_EQ(outcome.status, ExitStatus::exited(2));
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(outcome.error, "filegen-write: " + c.message + "\n");
        EXPECT_EQ(entries_of(directory.path()), before);
        EXPECT_EQ(contents_of(directory.file("out.dat")), older);
    }
}

// A run refused after the picture's file was made takes it away again; one
// that was there stays as it was.
TEST(WritePlot, ARefusedRunLeavesNoPictureBehind)
{
    TemporaryDirectory directory;
    std::ofstream(directory.file("out.dat"), std::ios::binary) << "kept";
    std::ofstream(directory.file("older.svg"), std::ios::binary) << "an older picture";

    for (const char* picture : {"new.svg", "older.svg"}) {
        SCOPED_TRACE(picture);
        const ProgramOutcome outcome =
            run_program(writer_run({"--size", "1000", "--plot", picture, "out.dat"}, directory.path().string()));
        EXPECT_EQ(outcome.status, ExitStatus::exited(2));
        EXPECT_EQ(outcome.error, "filegen-write: out.dat exists; --force replaces it\n");
    }
    EXPECT_EQ(entries_of(directory.path()), (std::vector<std::string>{"older.svg", "out.dat"}));
    EXPECT_EQ(contents_of(directory.file("older.svg")), "an older picture");
}

} // namespace
