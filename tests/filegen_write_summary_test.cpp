// filegen-write's summary: as JSON read back by a parser, after a file
// written and after a write error; and a summary that cannot be written,
// which fails a run whose file is there all the same.
#include <gtest/gtest.h>

#include "generate/random_fill.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/expected_file.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

// The regions cover the file in order, and the bytes written in them add
// up to `written`.
testing::AssertionResult regions_cover(const nlohmann::json& regions, std::uint64_t size, std::uint64_t written)
{
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
    for (const nlohmann::json& region : regions) {
        if (region.at("offset") != offset)
            return testing::AssertionFailure() << "a region at " << region.at("offset") << ", expected " << offset;
        offset += region.at("length").get<std::uint64_t>();
        bytes += region.at("bytes_written").get<std::uint64_t>();
        if (!region.at("bytes_per_second").is_null() && !region.at("bytes_per_second").is_number_unsigned())
            return testing::AssertionFailure() << "a region's speed is " << region.at("bytes_per_second");
    }
    if (offset != size || bytes != written)
        return testing::AssertionFailure() << "regions to " << offset << " with " << bytes << " bytes written";
    return testing::AssertionSuccess();
}

TEST(FilegenWriteSummary, IsOneJsonObjectOfTheSettingsTheBytesTheTimeAndTheRegions)
{
    TemporaryDirectory directory;
    const ProgramOutcome outcome = run_program(writer_run(
        {"--json", "--fill", "alphabet", "--size", "2500000", "--plot", "speed.svg", "out.dat"},
        directory.path().string()));

    ASSERT_EQ(outcome.status, ExitStatus::exited(0)) << outcome.error;
    EXPECT_EQ(outcome.error, "");
    const nlohmann::json summary = nlohmann::json::parse(outcome.output);
    EXPECT_EQ(summary.at("program"), "filegen-write");
    EXPECT_EQ(summary.at("version"), FILEGEN_VERSION);
    EXPECT_EQ(summary.at("file"), "out.dat");
    EXPECT_EQ(summary.at("standard_output"), false);
    EXPECT_EQ(summary.at("settings"), nlohmann::json::parse(R"({"fill": "alphabet", "letter_period": 10000,
        "fill_byte": null, "tag": null, "set_size": null, "checkpoints": true, "section_size": 1000000,
        "size": 2500000, "size_free": false})"));
    EXPECT_EQ(summary.at("outcome"), "written");
    EXPECT_EQ(summary.at("message"), nullptr);
    EXPECT_EQ(summary.at("volume_filled"), false);
    EXPECT_EQ(summary.at("bytes_written"), 2500000u);
    EXPECT_EQ(summary.at("bytes_kept"), 2500000u);
    EXPECT_GE(summary.at("seconds").get<double>(), 0.0);
    EXPECT_TRUE(summary.at("bytes_per_second").is_number_unsigned());
    EXPECT_EQ(summary.at("picture"), nlohmann::json::parse(R"({"file": "speed.svg", "written": true})"));
    EXPECT_EQ(summary.at("regions").size(), 256u);
    EXPECT_TRUE(regions_cover(summary.at("regions"), 2500000, 2500000));
    EXPECT_TRUE(same_bytes(contents_of(directory.file("out.dat")),
                           expected_file(2500000, {FillKind::alphabet, 10000, 0, true})));
}

TEST(FilegenWriteSummary, TellsAWriteErrorInItsOutcomeAndMessage)
{
    TemporaryDirectory directory;
    ProgramRun run = writer_run({"--json", "--size", "2500000", "out.dat"}, directory.path().string());
    run.file_size_limit = 1500000;

    const ProgramOutcome outcome = run_program(run);

    EXPECT_EQ(outcome.status, ExitStatus::exited(1));
    const nlohmann::json summary = nlohmann::json::parse(outcome.output);
    EXPECT_EQ(summary.at("outcome"), "write_error");
    EXPECT_EQ(summary.at("bytes_written"), 1500000u);
    EXPECT_EQ(summary.at("bytes_kept"), 1500000u);
    EXPECT_EQ(outcome.error, "filegen-write: " + summary.at("message").get<std::string>() + "\n");
    EXPECT_TRUE(summary.at("message").get<std::string>().starts_with("write error at offset 1,500,000 of out.dat: "))
        << summary.at("message");
    EXPECT_TRUE(regions_cover(summary.at("regions"), 2500000, 1500000));
}

TEST(FilegenWriteSummary, ThatCannotBeWrittenFailsTheRunAndKeepsTheFile)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"exec \"$0\" --seed 1 --size 2500000 out.dat >&-",
         "standard output is closed: the summary cannot be written; out.dat is written"},
        {"exec \"$0\" --json --seed 1 --size 2500000 out.dat >&-",
         "standard output is closed: the summary cannot be written; out.dat is written"},
        {"exec \"$0\" --seed 1 --size 2500000 out.dat >/dev/full", "cannot write the summary to standard output; out.dat is written"},
        {"exec \"$0\" --json --seed 1 --size 2500000 out.dat >/dev/full",
         "cannot write the summary to standard output; out.dat is written"},
    };
    const std::string expected =
        expected_file(2500000, {FillKind::random, 0, 0, true, format::tag_for_seed(1), 2500000});
    for (const auto& c : cases) {
        TemporaryDirectory directory;
        ProgramRun run;
        run.program = "/bin/sh";
        run.arguments = {"-c", c.script, writer_run({}).program};
        run.directory = directory.path().string();

        const ProgramOutcome outcome = run_program(run);

        EXPECT_EQ(outcome.status, ExitStatus::exited(1)) << c.script;
        EXPECT_EQ(outcome.error, "filegen-write: " + std::string(c.message) + "\n") << c.script;
        EXPECT_TRUE(same_bytes(contents_of(directory.file("out.dat")), expected));
    }
}

} // namespace
