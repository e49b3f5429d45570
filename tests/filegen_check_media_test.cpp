// filegen-check on what failing and fake media give back: data lost to
// zeros, to 0xFF or to noise at the head, the middle or the tail; a medium
// that wraps its addresses; bytes missing or inserted; files that hold no
// test data at all; and the faults users met on the way (a picture over
// the file, a file that grows while checked, errors a script reads as
// JSON). The blocks' classes are held against the test model of the file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/expected_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/thread_tracer.h"
#include "tests/support/wrapped_medium.h"
#include "tests/support/writer_run.h"

namespace {

// The section size the checker reports for these large files; offsets below are built as multiples
// of it.
constexpr std::uint64_t SECTION = 1000000;
// The unit in which classes_of sorts bytes into intact, changed and lost, and the granularity
// offsets are checked to.
constexpr std::uint64_t BLOCK = 4096;

void write_file(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps each byte as given, including zeros and 0xFF.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes, so the test can compare its contents byte for byte.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fixed seed makes the same bytes on every run, so a failing case can be repeated.
std::string noise(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& value : bytes)
        value = static_cast<char>(byte(generator));
    return bytes;
}

// The classes of a file's blocks that only lost data, worked out from the
// model: a block equal to it is intact, one of which more than half is
// equal changed, and every other lost.
struct Classes {
    std::uint64_t intact = 0;
    std::uint64_t changed = 0;
    std::uint64_t lost = 0;
    std::uint64_t holds_data_to = UINT64_MAX;
};

// Worked example: with a model of 10,000 bytes the blocks are 0–4095, 4096–8191 and 8192–9999. If
// 1,000 bytes of the middle block differ, it has 3,096 equal bytes and 3,096 × 2 > 4,096, so it is
// changed. That gives intact 5,904, changed 4,096 and holds_data_to 4,096.
Classes classes_of(const std::string& model, const std::string& found)
{
    Classes classes;
    for (std::uint64_t start = 0; start < model.size(); start += BLOCK) {
        const std::uint64_t end = std::min<std::uint64_t>(model.size(), start + BLOCK);
        std::uint64_t equal = 0;
        for (std::uint64_t i = start; i < end; ++i)
            equal += i < found.size() && model[i] == found[i] ? 1 : 0;
        // Counts are in bytes, not blocks, because the last block may be short.
        if (equal == end - start)
            classes.intact += end - start;
        else if (equal * 2 > end - start)
            classes.changed += end - start;
        else
            classes.lost += end - start;
        // holds_data_to is the start of the first block that is not wholly equal.
        if (equal != end - start && classes.holds_data_to == UINT64_MAX)
            classes.holds_data_to = start;
    }
    // With every block equal, the whole model is held.
    if (classes.holds_data_to == UINT64_MAX)
        classes.holds_data_to = model.size();
    return classes;
}

// --- Data lost anywhere --------------------------------------------------

struct LostFill {
    const char* name;
    FillChoice choice;
    // The value that settings.fill.value in the JSON report must hold for this fill.
    const char* json_fill;
};

// Three fills, each with checkpoints on; the test expects the report's checkpoints value to be
// true for every row.
const LostFill LOST_FILLS[] = {
    {"Alphabet", {FillKind::alphabet, 10000, 0, true}, "alphabet"},
    {"Zero", {FillKind::zero, 0, 0, true}, "zero"},
    {"Character", {FillKind::character, 0, '*', true}, "char"},
};

enum class Place { head, middle, tail };
enum class LostTo { zeros, ones, noise };

struct LossRow {
    LostFill fill;
    unsigned percent;
    Place place;
    LostTo lost_to;
};

// Twenty sections and a bit: a loss of 95 % leaves one section that holds
// its data, which must be enough.
constexpr std::uint64_t LOSS_FILE_SIZE = 20 * SECTION + 345;

class LossAnywhere : public testing::TestWithParam<LossRow> {};

TEST_P(LossAnywhere, IsReadWithTheFileSettingsAndCountedAsLostBlocks)
{
    const LossRow& row = GetParam();
    // The model is what the writer would have written; `found` below is a copy with one run of
    // bytes replaced.
    const std::string model = expected_file(LOSS_FILE_SIZE, row.fill.choice);
    // Worked example for 95 %: 20,000,345 × 95 / 100 = 19,000,327 bytes lost. That leaves
    // 1,000,018, so a middle loss starts at 500,009 and a tail loss at 1,000,018.
    const std::uint64_t lost = LOSS_FILE_SIZE * row.percent / 100;
    const std::uint64_t start = row.place == Place::head     ? 0
                                : row.place == Place::middle ? (LOSS_FILE_SIZE - lost) / 2
                                                             : LOSS_FILE_SIZE - lost;
    std::string found = model;
    // Noise is seeded with the percentage, so rows with the same percentage get the same noise
    // whatever the fill or place.
    const std::string garbage = row.lost_to == LostTo::noise ? noise(lost, row.percent)
                                                             : std::string(lost, row.lost_to == LostTo::ones ? '\xff' : '\0');
    // The replacement has the same length as the run it replaces, so the file keeps its size and
    // only the content changes.
    found.replace(start, lost, garbage);
    TemporaryDirectory directory;
    const std::string path = directory.file("lost.dat");
    write_file(path, found);

    // No --size is passed, so the checker works with the size of the file as found.
    const nlohmann::json report = checked_as_json({path}, 1);

    // The fill must still be read from whatever part of the file holds its data.
    EXPECT_EQ(report.at("settings").at("fill").at("value"), row.fill.json_fill);
    EXPECT_EQ(report.at("settings").at("checkpoints").at("value"), true);
    // Lost bytes that happen to equal the model still count as equal. For the zero fill lost to
    // zeros, only the checkpoint bytes inside the run differ.
    const Classes expected = classes_of(model, found);
    EXPECT_EQ(report.at("intact_bytes"), expected.intact);
    EXPECT_EQ(report.at("changed_bytes"), expected.changed);
    EXPECT_EQ(report.at("lost_bytes"), expected.lost);
    // Data lost to a constant or to noise is not another offset's data, so nothing counts as
    // overwritten and no wrap is named.
    EXPECT_EQ(report.at("overwritten_bytes"), 0u);
    EXPECT_EQ(report.at("capacity").at("holds_data_to"), expected.holds_data_to);
    EXPECT_EQ(report.at("wrap"), nullptr);
}

// 3 fills × 4 percentages × 3 places × 3 kinds make 108 rows.
std::vector<LossRow> loss_rows()
{
    std::vector<LossRow> rows;
    for (const LostFill& fill : LOST_FILLS)
        for (const unsigned percent : {10u, 50u, 75u, 95u})
            for (const Place place : {Place::head, Place::middle, Place::tail})
                for (const LostTo lost_to : {LostTo::zeros, LostTo::ones, LostTo::noise})
                    rows.push_back({fill, percent, place, lost_to});
    return rows;
}

std::string loss_row_name(const testing::TestParamInfo<LossRow>& info)
{
    const LossRow& row = info.param;
    const char* const places[] = {"Head", "Middle", "Tail"};
    const char* const kinds[] = {"Zeros", "Ones", "Noise"};
    // Indexing by the enum's value relies on the order head, middle, tail and zeros, ones, noise.
    // A row gives a name such as "Zero95PercentAtTheMiddleToOnes".
    return std::string(row.fill.name) + std::to_string(row.percent) + "PercentAtThe" +
           places[static_cast<int>(row.place)] + "To" + kinds[static_cast<int>(row.lost_to)];
}

INSTANTIATE_TEST_SUITE_P(FilegenCheck, LossAnywhere, testing::ValuesIn(loss_rows()), loss_row_name);

// --- A medium that wraps -------------------------------------------------

struct WrapRow {
    const char* name;
    FillChoice choice;
    // The size the file was written at, which the test passes to the checker as --size.
    std::uint64_t size;
    // What the medium keeps before its addresses wrap; the report must name this as the wrap
    // period and the real size.
    std::uint64_t real_size;
};

class WrappingMedium : public testing::TestWithParam<WrapRow> {};

// Read back whole after the file was written: the first laps hold later
// laps' data, the last W bytes are in place.
TEST_P(WrappingMedium, IsNamedWithItsRealSize)
{
    const WrapRow& row = GetParam();
    TemporaryDirectory directory;
    const std::string written = directory.file("written.dat");
    const std::string returned = directory.file("returned.dat");
    write_file(written, expected_file(row.size, row.choice));
    // The file the medium gives back is built from the written one; only the returned copy stays
    // for the checker.
    write_wrapped_medium(written, row.real_size, returned);
    std::filesystem::remove(written);

    const nlohmann::json report = checked_as_json({"--size", std::to_string(row.size), returned}, 1);

    ASSERT_TRUE(report.at("wrap").is_object()) << report.dump(1);
    EXPECT_EQ(report.at("wrap").at("from_offset"), 0u);
    EXPECT_EQ(report.at("wrap").at("period"), row.real_size);
    EXPECT_EQ(report.at("capacity").at("real_size"), row.real_size);
    // No data is in place from offset 0, because the first laps hold later laps' data.
    EXPECT_EQ(report.at("capacity").at("holds_data_to"), 0u);
    // The last lap, from the first whole block in it, is in place.
    const std::uint64_t last_lap = (row.size - row.real_size + BLOCK - 1) / BLOCK * BLOCK;
    EXPECT_GE(report.at("intact_bytes").get<std::uint64_t>(), row.size - last_lap);
    EXPECT_GT(report.at("overwritten_bytes").get<std::uint64_t>(), 0u);
    EXPECT_EQ(report.at("lost_bytes").get<std::uint64_t>(), 0u);
    // Every byte falls in exactly one of the four classes, so together they must add up to the
    // file size.
    EXPECT_EQ(report.at("intact_bytes").get<std::uint64_t>() + report.at("overwritten_bytes").get<std::uint64_t>() +
                  report.at("changed_bytes").get<std::uint64_t>() + report.at("lost_bytes").get<std::uint64_t>(),
              row.size);
    for (const nlohmann::json& range : report.at("displaced_ranges")) {
        // Data found at an offset was written for an offset a whole number of laps further on.
        const std::uint64_t shift = range.at("written_for").get<std::uint64_t>() - range.at("offset").get<std::uint64_t>();
        EXPECT_EQ(shift % row.real_size, 0u) << range.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(
    FilegenCheck, WrappingMedium,
    testing::Values(WrapRow{"Alphabet64MiBOf300MB", {FillKind::alphabet, 10000, 0, true}, 300000000, 64 << 20},
                    WrapRow{"Zeros64MiBOf300MB", {FillKind::zero, 0, 0, true}, 300000000, 64 << 20}),
    [](const testing::TestParamInfo<WrapRow>& info) { return std::string(info.param.name); });

// The common fake stick: a gibibyte that claims more, a file of a few
// gigabytes written onto it; made by the writer, too large for the model.
// Letters show the wrap by their checkpoints, the random fill by every
// block's mark.
TEST(FilegenCheckHeavy, NamesAWrapOfAGibibyteUnderAFileOfGigabytes)
{
    constexpr std::uint64_t SIZE = 3000000000;
    // 2^30 is 1,073,741,824 bytes, about 2.8 laps of the 3,000,000,000-byte file.
    constexpr std::uint64_t REAL_SIZE = std::uint64_t{1} << 30;
    for (const char* fill : {"alphabet", "random"}) {
        SCOPED_TRACE(fill);
        TemporaryDirectory directory;
        const std::string written = directory.file("written.dat");
        const std::string returned = directory.file("returned.dat");
        // The writer makes the file with the fill named on its command line; the test stops if it
        // fails.
        ASSERT_EQ(run_program(writer_run({"--size", std::to_string(SIZE), "--fill", fill, written})).status,
                  ExitStatus::exited(0));
        write_wrapped_medium(written, REAL_SIZE, returned);
        std::filesystem::remove(written);

        const nlohmann::json report = checked_as_json({"--size", std::to_string(SIZE), returned}, 1);

        ASSERT_TRUE(report.at("wrap").is_object()) << report.at("displaced_ranges").dump(1);
        EXPECT_EQ(report.at("wrap").at("period"), REAL_SIZE);
        EXPECT_EQ(report.at("capacity").at("real_size"), REAL_SIZE);
        EXPECT_EQ(report.at("capacity").at("holds_data_to"), 0u);
        // The last lap is in place but for at most one block at its start.
        EXPECT_GE(report.at("intact_bytes").get<std::uint64_t>(), REAL_SIZE - BLOCK);
    }
}

TEST(FilegenCheckText, NamesAWrapAndTheRealSize)
{
    TemporaryDirectory directory;
    const std::string written = directory.file("written.dat");
    const std::string returned = directory.file("returned.dat");
    write_file(written, expected_file(300000000, {FillKind::alphabet, 10000, 0, true}));
    write_wrapped_medium(written, 64 << 20, returned);

    // No --size and no --json here: the plain text report must still name both the wrap and the
    // real size.
    const ProgramOutcome checked = run_checker({returned});

    EXPECT_NE(checked.output.find("wrap:      from offset 0 on, each offset holds the data written for an offset a "
                                  "multiple of 67,108,864 bytes further on: the medium wraps at 67,108,864 bytes\n"),
              std::string::npos)
        << checked.output;
    EXPECT_NE(checked.output.find("capacity:  the medium holds the file's data from its start up to offset 0, of "
                                  "300,000,000 bytes; it appears to keep only 67,108,864 bytes\n"),
              std::string::npos)
        << checked.output;
    // Once the wrap is named, the more general note about sections holding other sections' data
    // must not appear.
    EXPECT_EQ(checked.output.find("note:      sections holding others"), std::string::npos) << checked.output;
}

// --- Bytes missing or inserted -------------------------------------------

TEST(FilegenCheck, TellsBytesMissingOrInsertedAsAShiftFromWhereItStarts)
{
    const std::string model = expected_file(9 * SECTION, {FillKind::alphabet, 10000, 0, true});
    struct Case {
        const char* name;
        std::string found;
        std::uint64_t from;
        std::int64_t shift;
    };
    // First byte missing: each found offset holds data written one byte further on, so offset −
    // written_for is −1 from offset 0. With three bytes inserted at 3,654,321, data from there on
    // sits 3 bytes later.
    const Case cases[] = {
        {"the first byte missing", model.substr(1), 0, -1},
        {"three bytes inserted", model.substr(0, 3654321) + "abc" + model.substr(3654321), 3654321, 3},
    };
    TemporaryDirectory directory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = directory.file("shifted.dat");
        write_file(path, c.found);

        const nlohmann::json report = checked_as_json({"--size", std::to_string(model.size()), path}, 1);

        EXPECT_EQ(report.at("wrap"), nullptr);
        const nlohmann::json& ranges = report.at("displaced_ranges");
        ASSERT_FALSE(ranges.empty()) << report.dump(1);
        const std::uint64_t offset = ranges.front().at("offset");
        const std::uint64_t written_for = ranges.front().at("written_for");
        // The first displaced range must start within a block of where the shift begins, on either
        // side.
        EXPECT_LE(offset, c.from + BLOCK);
        EXPECT_GE(offset + BLOCK, c.from);
        // The unsigned difference is cast to signed, so a missing byte gives −1 and not a huge
        // number.
        EXPECT_EQ(static_cast<std::int64_t>(offset - written_for), c.shift);
        const std::uint64_t last_end = ranges.back().at("offset").get<std::uint64_t>() +
                                       ranges.back().at("length").get<std::uint64_t>();
        // The ranges must reach to within a section of the end of the file.
        EXPECT_GE(last_end + SECTION, model.size());
    }
}

// --- What users met ------------------------------------------------------

struct Finding {
    const char* name;
    // Makes the file at the path given and returns the arguments before it.
    std::function<std::vector<std::string>(const std::string& path)> make;
    // The exit status the checker must give for this finding.
    int status;
    // Checks on the parsed JSON report.
    std::function<void(const nlohmann::json& report)> holds;
};

// Twenty sections of letters at period 10,000, shared by several findings.
const std::string LETTERS = expected_file(20 * SECTION, {FillKind::alphabet, 10000, 0, true});

std::vector<std::string> write_with(const std::string& path, const std::string& bytes)
{
    write_file(path, bytes);
    // No options need to come before the path.
    return {};
}

// A file of one byte value throughout is refused with status 2. The message must name the byte and
// end with the options to check it again with.
void refused_as_one_value(const nlohmann::json& report, const std::string& value_text, const std::string& settings)
{
    EXPECT_EQ(report.at("verdict"), "error");
    EXPECT_EQ(report.at("status"), 2);
    const std::string message = report.at("message");
    EXPECT_NE(message.find("holds nothing but the byte " + value_text), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with("check it with " + settings)) << message;
}

std::vector<std::string> warnings_of(const nlohmann::json& report)
{
    return report.at("warnings").get<std::vector<std::string>>();
}

const Finding FINDINGS[] = {
    {"MostOfTheFileLostToZeros",
     [](const std::string& path) {
         std::string bytes = LETTERS;
         // From 5,000,000 on, 15 of the 20 sections are zeros.
         std::fill(bytes.begin() + 5 * SECTION, bytes.end(), '\0');
         return write_with(path, bytes);
     },
     1,
     [](const nlohmann::json& report) {
         // The same bytes are built again so the expected classes come from the same model the
         // check compares against.
         std::string bytes = LETTERS;
         std::fill(bytes.begin() + 5 * SECTION, bytes.end(), '\0');
         const Classes expected = classes_of(LETTERS, bytes);
         EXPECT_EQ(report.at("settings").at("fill").at("value"), "alphabet");
         EXPECT_EQ(report.at("capacity").at("holds_data_to"), expected.holds_data_to);
         EXPECT_EQ(report.at("lost_bytes"), expected.lost);
         EXPECT_EQ(report.at("changed_bytes"), expected.changed);
     }},
    {"MostOfTheFileLostTo0xFF",
     [](const std::string& path) {
         std::string bytes = LETTERS;
         std::fill(bytes.begin() + 5 * SECTION, bytes.end(), '\xff');
         return write_with(path, bytes);
     },
     1,
     [](const nlohmann::json& report) {
         EXPECT_EQ(report.at("settings").at("fill").at("value"), "alphabet");
         // 5,000,000 / 4,096 truncates to 1,220 blocks, so the block holding offset 5,000,000
         // starts at 4,997,120.
         EXPECT_EQ(report.at("capacity").at("holds_data_to"), 5 * SECTION / BLOCK * BLOCK);
     }},
    {"ASparseFile",
     [](const std::string& path) {
         write_file(path, "");
         // Growing the empty file gives 209,715,200 bytes that read back as zeros without any
         // being written.
         std::filesystem::resize_file(path, 200 << 20);
         return std::vector<std::string>{};
     },
     2, [](const nlohmann::json& report) { refused_as_one_value(report, "0 (0x00)", "--fill zero --checkpoints off"); }},
    {"AnAlphabetFileZeroedCompletely", [](const std::string& path) { return write_with(path, std::string(LETTERS.size(), '\0')); },
     2, [](const nlohmann::json& report) { refused_as_one_value(report, "0 (0x00)", "--fill zero --checkpoints off"); }},
    {"OneByteX", [](const std::string& path) { return write_with(path, "x"); }, 2,
     [](const nlohmann::json& report) {
         // 'x' is byte 120, so the checker suggests character fill with that byte and checkpoints
         // off.
         refused_as_one_value(report, "120 (0x78 'x')", "--fill char --char 120 --checkpoints off");
     }},
    // Blocks lost to zeros among zeros, none holding a checkpoint.
    {"ZerosWithBlocksZeroedAreIntactAndSaySo",
     [](const std::string& path) {
         std::string bytes = expected_file(20 * SECTION, {FillKind::zero, 0, 0, true});
         std::mt19937 generator(40);
         for (int zeroed = 0; zeroed < 40;) {
             // A block drawn twice is zeroed twice and counted twice.
             const std::uint64_t block = generator() % (bytes.size() / BLOCK);
             // Blocks starting at a section's start, or reaching its end, are skipped. For
             // example, block 244 starts at 999,424 and runs past 1,000,000.
             if (block * BLOCK % SECTION + BLOCK < SECTION && block * BLOCK % SECTION > 0) {
                 std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(block * BLOCK), BLOCK, '\0');
                 ++zeroed;
             }
         }
         write_file(path, bytes);
         // The size is stated, so only the constant fill warning remains.
         return std::vector<std::string>{"--size", std::to_string(bytes.size())};
     },
     0,
     [](const nlohmann::json& report) {
         EXPECT_EQ(warnings_of(report), std::vector<std::string>{"constant_fill"});
     }},
    {"ACopyCutShortWithoutItsSize", [](const std::string& path) { return write_with(path, LETTERS.substr(0, 12 * SECTION)); },
     0,
     [](const nlohmann::json& report) {
         // Twelve whole sections of letters with no size stated are intact, and the report only
         // warns that the size was not given.
         EXPECT_EQ(report.at("verdict"), "intact");
         EXPECT_EQ(warnings_of(report), std::vector<std::string>{"size_not_stated"});
     }},
    {"NotAFileOfThisProgram", [](const std::string& path) { return write_with(path, noise(100000, 3)); }, 2,
     [](const nlohmann::json& report) {
         EXPECT_EQ(report.at("verdict"), "error");
         EXPECT_EQ(report.at("status"), 2);
         EXPECT_NE(report.at("message").get<std::string>().find("does not look like a file filegen writes"),
                   std::string::npos);
     }},
    {"AMissingFile", [](const std::string&) { return std::vector<std::string>{}; }, 2,
     [](const nlohmann::json& report) {
         EXPECT_EQ(report.at("verdict"), "error");
         EXPECT_NE(report.at("message").get<std::string>().find("cannot open"), std::string::npos);
     }},
    {"ADirectory",
     [](const std::string& path) {
         std::filesystem::create_directory(path);
         return std::vector<std::string>{};
     },
     2, [](const nlohmann::json& report) { EXPECT_EQ(report.at("verdict"), "error"); }},
    {"ABadOption",
     [](const std::string& path) {
         write_file(path, LETTERS);
         // "ones" is not a fill the option accepts.
         return std::vector<std::string>{"--fill", "ones"};
     },
     2,
     [](const nlohmann::json& report) {
         EXPECT_EQ(report.at("verdict"), "error");
         EXPECT_NE(report.at("message").get<std::string>().find("--fill takes"), std::string::npos);
     }},
    {"EveryDamagedSectionListed",
     [](const std::string& path) {
         std::string bytes = LETTERS;
         // Sections 0, 2, …, 18 each get one wrong byte at offset 500 within the section.
         for (std::uint64_t k = 0; k < 20; k += 2)
             bytes[k * SECTION + 500] = '#';
         write_file(path, bytes);
         return std::vector<std::string>{"--all"};
     },
     1,
     [](const nlohmann::json& report) {
         const nlohmann::json& listed = report.at("listed_damage");
         ASSERT_EQ(listed.size(), 10u);
         for (std::size_t i = 0; i < listed.size(); ++i) {
             EXPECT_EQ(listed[i].at("kind"), "differs");
             // Listed in section order, so entry i is section 2i.
             EXPECT_EQ(listed[i].at("section"), 2 * i);
             EXPECT_EQ(listed[i].at("first_difference"), 2 * i * SECTION + 500);
         }
     }},
};

class UsersFinding : public testing::TestWithParam<Finding> {};

TEST_P(UsersFinding, IsToldAsItIs)
{
    const Finding& finding = GetParam();
    TemporaryDirectory directory;
    const std::string path = directory.file("medium.dat");
    std::vector<std::string> arguments = finding.make(path);
    // --json goes first and the path last, around whatever options the finding returns.
    arguments.insert(arguments.begin(), "--json");
    arguments.push_back(path);

    const ProgramOutcome checked = run_checker(arguments);

    EXPECT_EQ(checked.status, ExitStatus::exited(finding.status)) << checked.output << checked.error;
    // The output is parsed on every path, so even refusals and errors must come out as JSON.
    finding.holds(nlohmann::json::parse(checked.output));
}

INSTANTIATE_TEST_SUITE_P(FilegenCheck, UsersFinding, testing::ValuesIn(FINDINGS),
                         [](const testing::TestParamInfo<Finding>& info) { return std::string(info.param.name); });

// Data appended once the file was opened and sampled, before it is read:
// what was checked is not what the file holds at the end.
TEST(FilegenCheck, SaysAFileThatGrewWhileCheckedChanged)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("growing.dat");
    write_file(path, LETTERS);
    // The checker runs under a tracer, so it can be held at a chosen system call.
    TerminalSession session(traceable(checker_launch({"--json", path})));
    ThreadTracer main_flow(session.pid());
    // Where tracing is not allowed, the test is skipped instead of failing.
    if (!main_flow.attached())
        GTEST_SKIP() << "tracing the program is not permitted here";
    // The cache is dropped right before the file is read from the medium.
    ASSERT_TRUE(main_flow.run_until(
        [](const SystemCallStop& stop) { return stop.entering && stop.number == SYS_fadvise64; }));

    // 12,345 bytes are appended while the checker is held.
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(12345, 'x');
    // The checker resumes and reads a file that is now longer than when it was opened.
    main_flow.release();

    EXPECT_EQ(session.wait_for_exit(), ExitStatus::exited(1));
    const nlohmann::json report = nlohmann::json::parse(session.output());
    EXPECT_EQ(report.at("verdict"), "damaged");
    EXPECT_EQ(report.at("size_changed"), true);
    // The report keeps the size from when the file was opened: 20,000,000 bytes.
    EXPECT_EQ(report.at("size_when_opened"), LETTERS.size());
}

// The picture would be written over the file it is of, by whatever name.
TEST(FilegenCheck, RefusesAPictureThatIsTheFileByAnyName)
{
    TemporaryDirectory directory;
    const std::string path = directory.file("a.dat");
    const std::string small = LETTERS.substr(0, 3 * SECTION);
    write_file(path, small);
    std::filesystem::create_symlink(path, directory.file("link.dat"));
    std::filesystem::create_hard_link(path, directory.file("hard.dat"));
    // A path through "./", a symbolic link and a hard link, each naming the same file.
    const std::string names[] = {directory.path().string() + "/./a.dat", directory.file("link.dat"),
                                 directory.file("hard.dat")};
    for (const std::string& picture : names) {
        const ProgramOutcome checked = run_checker({"--plot", picture, path});

        EXPECT_EQ(checked.status, ExitStatus::exited(2)) << picture;
        EXPECT_NE(checked.error.find("would be written over the file it is of"), std::string::npos) << checked.error;
        // After each refusal, the file must still hold its original bytes.
        EXPECT_EQ(read_file(path), small) << picture;
    }
}

} // namespace
