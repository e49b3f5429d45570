// filegen-write's refusals: a mistake on the command line, a file that
// exists, a size the volume cannot hold. Each ends with status 2 before
// anything is written, with a message that names the option or the reason,
// and leaves the disk as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/expected_file.h"
#include "tests/support/run_helpers.h"
#include "tests/support/scratch_volume.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message; // after "filegen-write: "
    friend void PrintTo(const RefusalCase& c, std::ostream* stream) { *stream << c.name; }
};

class RefusedOptions : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedOptions, EndWithStatus2NamingTheOptionAndCreateNothing)
{
    const RefusalCase& c = GetParam();
    TemporaryDirectory directory;

    const ProgramOutcome outcome = run_program(writer_run(c.arguments, directory.path().string()));

    EXPECT_EQ(outcome.status, ExitStatus::exited(2));
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.error, std::string("filegen-write: ") + c.message + "\nTry 'filegen-write --help'.\n");
    EXPECT_EQ(entries_of(directory.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    FilegenWrite, RefusedOptions,
    testing::Values(
        RefusalCase{"NoFile", {"--size", "1"}, "no file named"},
        RefusalCase{"TwoFiles", {"--size", "1", "a", "b"}, "one file at a time: 'a' and 'b'"},
        RefusalCase{"NoSize", {"out.dat"}, "--size is needed: a number of bytes, or free"},
        RefusalCase{"SizeWithoutValue", {"out.dat", "--size"}, "--size needs a value"},
        RefusalCase{"SizeNotANumber",
                    {"--size", "lots", "out.dat"},
                    "--size takes a whole number of bytes up to 18446744073709551615, a unit after it if wished, or "
                    "free, not 'lots'\nUnits: K, M, G, T, P and KiB, MiB, GiB, TiB, PiB are powers of 1024; KB, MB, "
                    "GB, TB, PB and KD, MD, GD, TD, PD powers of 1000; k, m, g, t are K, M, G, T."},
        RefusalCase{"SizePast64Bits",
                    {"--size", "16E", "out.dat"},
                    "--size takes a whole number of bytes up to 18446744073709551615, a unit after it if wished, or "
                    "free, not '16E'\nUnits: K, M, G, T, P and KiB, MiB, GiB, TiB, PiB are powers of 1024; KB, MB, "
                    "GB, TB, PB and KD, MD, GD, TD, PD powers of 1000; k, m, g, t are K, M, G, T."},
        RefusalCase{"UnknownOption", {"--size", "1", "--colour", "out.dat"}, "unknown option '--colour'"},
        RefusalCase{"UnknownFill", {"--size", "1", "--fill", "ones", "out.dat"},
                    "--fill takes zero, alphabet, char or random, not 'ones'"},
        RefusalCase{"PeriodZero", {"--size", "1", "--fill", "alphabet", "--period", "0", "out.dat"},
                    "--period takes a whole number from 1 to 4294967295, not '0'"},
        RefusalCase{"PeriodPast32Bits", {"--size", "1", "--fill", "alphabet", "--period", "4294967296", "out.dat"},
                    "--period takes a whole number from 1 to 4294967295, not '4294967296'"},
        RefusalCase{"CharPast255", {"--size", "1", "--fill", "char", "--char", "256", "out.dat"},
                    "--char takes a whole number from 0 to 255, not '256'"},
        RefusalCase{"CheckpointsMaybe", {"--size", "1", "--checkpoints", "maybe", "out.dat"},
                    "--checkpoints takes on or off, not 'maybe'"},
        RefusalCase{"PeriodWithoutAlphabet", {"--size", "1", "--fill", "char", "--char", "1", "--period", "7", "out.dat"},
                    "--period goes with --fill alphabet only"},
        RefusalCase{"CharWithoutCharFill", {"--size", "1", "--fill", "zero", "--char", "7", "out.dat"},
                    "--char goes with --fill char only"},
        RefusalCase{"CharFillWithoutChar", {"--size", "1", "--fill", "char", "out.dat"},
                    "--fill char needs --char N, the fill byte"},
        RefusalCase{"PlotWithoutName", {"--size", "1", "--plot", "", "out.dat"},
                    "--plot needs the name of the picture to write"},
        RefusalCase{"AlphabetWithoutCheckpoints", {"--size", "1", "--fill", "alphabet", "--checkpoints", "off", "out.dat"},
                    "--checkpoints off does not go with --fill alphabet: its sections always start with one"},
        // A set, in the test's directory: its fill names each block's file,
        // and its files are whole sections.
        RefusalCase{"SetOfZeros", {"--size", "2MB", "--fill", "zero", "."},
                    "a set of files is written with the random fill only, whose blocks name their file: not --fill "
                    "zero"},
        RefusalCase{"SetOfLettersByItsPeriod", {"--size", "2MB", "--period", "7", "."},
                    "a set of files is written with the random fill only, whose blocks name their file: not --fill "
                    "alphabet"},
        RefusalCase{"SetOfCharacters", {"--size", "2MB", "--char", "42", "."},
                    "a set of files is written with the random fill only, whose blocks name their file: not --fill "
                    "char"},
        RefusalCase{"SetWithoutCheckpoints", {"--size", "2MB", "--checkpoints", "off", "."},
                    "a set of files keeps its checkpoints, so that each file can be checked alone: not "
                    "--checkpoints off"},
        RefusalCase{"PartSizeNotWholeSections", {"--size", "2MB", "--part-size", "1500000", "."},
                    "--part-size takes a whole number of sections of 1,000,000 bytes, at least 1,000,000: not "
                    "1,500,000 bytes"},
        RefusalCase{"PartSizeBelowASection", {"--size", "2MB", "--part-size", "500KB", "."},
                    "--part-size takes a whole number of sections of 1,000,000 bytes, at least 1,000,000: not "
                    "500,000 bytes"},
        RefusalCase{"PartSizeOfAMebibyte", {"--size", "2MB", "--part-size", "1MiB", "."},
                    "--part-size takes a whole number of sections of 1,000,000 bytes, at least 1,000,000: not "
                    "1,048,576 bytes"},
        RefusalCase{"PartSizeZero", {"--size", "2MB", "--part-size=0", "."},
                    "--part-size takes a whole number of sections of 1,000,000 bytes, at least 1,000,000: not 0 "
                    "bytes"},
        RefusalCase{"PartSizeNotANumber",
                    {"--size", "2MB", "--part-size", "big", "."},
                    "--part-size takes a whole number of bytes up to 18446744073709551615, a unit after it if "
                    "wished, not 'big'\nUnits: K, M, G, T, P and KiB, MiB, GiB, TiB, PiB are powers of 1024; KB, "
                    "MB, GB, TB, PB and KD, MD, GD, TD, PD powers of 1000; k, m, g, t are K, M, G, T."},
        RefusalCase{"PartSizeWithoutValue", {"--size", "2MB", ".", "--part-size"}, "--part-size needs a value"},
        RefusalCase{"PartSizeForAFile", {"--size", "2MB", "--part-size", "1MB", "out.dat"},
                    "--part-size is for a set of files: name the directory to write it in"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(FilegenWrite, HelpAndVersionGoToStandardOutput)
{
    const ProgramOutcome help = run_program(writer_run({"--help"}));
    EXPECT_EQ(help.status, ExitStatus::exited(0));
    EXPECT_EQ(help.output.rfind("Usage: filegen-write --size N|free [OPTION]... FILE|DIRECTORY\n", 0), 0u)
        << help.output;
    EXPECT_EQ(help.error, "");

    const ProgramOutcome version = run_program(writer_run({"--version"}));
    EXPECT_EQ(version.status, ExitStatus::exited(0));
    EXPECT_EQ(version.output, "filegen-write (filegen) " FILEGEN_VERSION "\n");
}

TEST(FilegenWrite, LeavesAnExistingFileAloneUnlessForced)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("out.dat");
    std::ofstream(path) << "precious";

    const ProgramOutcome refused = run_program(writer_run({"--size", "1000", "out.dat"}, directory.path().string()));
    EXPECT_EQ(refused.status, ExitStatus::exited(2));
    EXPECT_EQ(refused.error, "filegen-write: out.dat exists; --force replaces it\n");
    EXPECT_EQ(contents_of(path), "precious");

    const ProgramOutcome forced = run_program(
        writer_run({"--force", "--fill", "zero", "--size", "1000", "out.dat"}, directory.path().string()));
    EXPECT_EQ(forced.status, ExitStatus::exited(0)) << forced.error;
    EXPECT_TRUE(same_bytes(contents_of(path), expected_file(1000, {FillKind::zero, 0, 0, true})));
}

TEST(FilegenWrite, RefusesAPlaceItCannotCreateTheFileIn)
{
    TemporaryDirectory directory;
    const ProgramOutcome outcome =
        run_program(writer_run({"--size", "1000", "missing/out.dat"}, directory.path().string()));
    EXPECT_EQ(outcome.status, ExitStatus::exited(2));
    EXPECT_EQ(outcome.error, "filegen-write: cannot create missing/out.dat: No such file or directory\n");
}

TEST(FilegenWrite, RefusesASizeAboveTheFreeSpaceBeforeWriting)
{
    TemporaryDirectory parent;
    ScratchVolume volume(parent.path(), 4 * 1024 * 1024);
    if (!volume.mounted())
        GTEST_SKIP() << "mounting a volume of the test's own needs root";
    const std::uint64_t free_bytes = free_bytes_at(volume.path());
    const std::string size = std::to_string(free_bytes + 1);

    const ProgramOutcome outcome = run_program(writer_run({"--size", size, "out.dat"}, volume.path().string()));

    EXPECT_EQ(outcome.status, ExitStatus::exited(2));
    EXPECT_NE(outcome.error.find("filegen-write: --size "), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find(" bytes free for this user on the volume holding out.dat\n"), std::string::npos)
        << outcome.error;
    EXPECT_EQ(entries_of(volume.path()), std::vector<std::string>{});
}

} // namespace
