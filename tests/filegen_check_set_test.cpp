// filegen-check on a directory: the files of a set checked as one medium.
// Each set is made from the test model, file by file with its place in the
// set, then spoilt as sticks spoil them: a file gone, two files swapped, a
// file cut short, a file of another run, a block of one file holding
// another's data. Each is reported for what it is, in text and in JSON.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/expected_file.h"
#include "tests/support/temporary_directory.h"

namespace {

// Each file of the set holds PART bytes, except the last, and file `n` starts at set offset n *
// PART, so file 000003.fgd (index 2) starts at 2,000,000.
constexpr std::uint64_t PART = 1000000;
// Four full files and a short last one.
constexpr std::uint64_t SET_SIZE = 4 * PART + 500000;
// Four full files of PART bytes plus the 500,000-byte last file make 5.
constexpr std::uint64_t PARTS = 5;
// The tag of the run the set comes from; the reports give it back as the hex text
// "0123456789abcdef", and OTHER_TAG marks a file of another run.
constexpr std::uint64_t TAG = 0x0123456789abcdef;
constexpr std::uint64_t OTHER_TAG = 0xfedcba9876543210;
// The unit the checker counts damage in, so expected byte counts round down to it: 600,000 / BLOCK
// * BLOCK is 146 * 4,096 = 598,016.
constexpr std::uint64_t BLOCK = 4096;

// `number` counts from zero and the name from one, so index 2 gives "000003.fgd".
std::string name_of(std::uint64_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "%06llu.fgd", static_cast<unsigned long long>(number + 1));
    return name;
}

// File `number` of the set a run with `tag` writes.
std::string model_part(std::uint64_t number, std::uint64_t tag)
{
    // The choice carries the set size, the file's index and its start, so each file gets the bytes
    // of its place in the set; the length is clamped, so index 4 starts at 4,000,000 and gets
    // 500,000 bytes.
    const std::uint64_t start = number * PART;
    const FillChoice choice{FillKind::random, 0,   0, true, tag, SET_SIZE, static_cast<std::uint32_t>(number),
                            start};
    return expected_file(std::min(PART, SET_SIZE - start), choice);
}

// The model is slow: each file is made once.
const std::vector<std::string>& model_set(std::uint64_t tag)
{
    // One cache for TAG and one shared by every other tag, so only one tag other than TAG can be
    // used in a test run.
    static std::vector<std::string> ours;
    static std::vector<std::string> theirs;
    std::vector<std::string>& set = tag == TAG ? ours : theirs;
    // Starts from the files already made, so a later call only makes the missing ones and a full
    // cache costs nothing.
    for (std::uint64_t number = set.size(); number < PARTS; ++number)
        set.push_back(model_part(number, tag));
    return set;
}

// The files as they are put in the directory; none where a file is gone.
using Files = std::vector<std::optional<std::string>>;

// Every entry is present, one per file in order.
Files intact_set()
{
    const std::vector<std::string>& model = model_set(TAG);
    return Files(model.begin(), model.end());
}

// What a medium of `real` bytes that claims more gives back: every write
// past its end landed on its first bytes again, so each offset holds the
// last data written for an offset a multiple of `real` from it.
Files wrapped_set(std::uint64_t real)
{
    // The five files joined back into the set's 4,500,000 bytes.
    std::string set;
    for (const std::string& part : model_set(TAG))
        set += part;
    std::string found(set.size(), '\0');
    // The last write landing on `offset` was for offset + k * real, with k as large as keeps it
    // inside the set; for real 2,000,000, offset 0 reads 4,000,000 (k 2) and offset 600,000 reads
    // 2,600,000 (k 1).
    for (std::uint64_t offset = 0; offset < set.size(); ++offset)
        found[offset] = set[offset + (set.size() - 1 - offset) / real * real];
    Files files;
    // Cut back at PART; substr clamps, so the last piece is 500,000 bytes.
    for (std::uint64_t start = 0; start < set.size(); start += PART)
        files.push_back(found.substr(start, PART));
    return files;
}

// An absent entry writes nothing, and a shortened vector writes no files past its end, so both
// stand for deleted files.
void write_set(const TemporaryDirectory& directory, const Files& files)
{
    for (std::uint64_t number = 0; number < files.size(); ++number)
        if (files[number])
            std::ofstream(directory.file(name_of(number)), std::ios::binary) << *files[number];
}

// The match must end at a newline, so a line given here cannot match a longer line that only
// begins with it.
bool has_line(const std::string& report, const std::string& line)
{
    return report.find(line + "\n") != std::string::npos;
}

// One way of spoiling the set, with what both reports must say about it.
struct SetCase {
    // Also the test's name, so it must be unique and hold only letters, digits and underscores.
    const char* name;
    // Changes the intact files in place before they are written.
    std::function<void(Files&)> spoil;
    // The exit status both runs must end with: 0 for an intact set, 1 for any damage here.
    int status;
    // Lines the text report holds.
    std::vector<std::string> lines;
    // Checks the fields of the --json report that tell this case apart.
    std::function<void(const nlohmann::json&)> check_json;
};

const SetCase SET_CASES[] = {
    {"Intact",
     [](Files&) {},
     0,
     {"intact:    4,500,000 bytes in 5 files"},
     [](const nlohmann::json& report) {
         EXPECT_EQ(report.at("verdict"), "intact");
         EXPECT_EQ(report.at("intact_bytes"), SET_SIZE);
         // With nothing wrong, the good prefix reaches the set's end.
         EXPECT_EQ(report.at("capacity").at("holds_data_to"), SET_SIZE);
         EXPECT_EQ(report.at("missing_parts"), nlohmann::json::array());
     }},
    {"AFileDeleted",
     [](Files& files) { files[2].reset(); },
     1,
     {"missing:   000003.fgd, offset 2,000,000 to 3,000,000 of the set, 1,000,000 bytes",
      "damaged:   range at offset 2,000,000 (000003.fgd offset 0), 1,000,000 bytes",
      "capacity:  the medium holds the set's data from its start up to offset 2,000,000 (000003.fgd offset 0), of "
      "4,500,000 bytes; 1,000,000 bytes lost or overwritten"},
     [](const nlohmann::json& report) {
         EXPECT_EQ(report.at("missing_parts"),
                   nlohmann::json::parse(R"([{"file": "000003.fgd", "offset": 2000000, "length": 1000000}])"));
         // The deleted file's 1,000,000 bytes are lost; the good prefix stops at its start,
         // 2,000,000, even though files 4 and 5 are whole.
         EXPECT_EQ(report.at("lost_bytes"), PART);
         EXPECT_EQ(report.at("intact_bytes"), SET_SIZE - PART);
         EXPECT_EQ(report.at("capacity").at("holds_data_to"), 2 * PART);
     }},
    {"TheLastFilesDeleted",
     [](Files& files) { files.resize(3); },
     1,
     {"missing:   000004.fgd, offset 3,000,000 to 4,000,000 of the set, 1,000,000 bytes",
      "missing:   000005.fgd, offset 4,000,000 to 4,500,000 of the set, 500,000 bytes"},
     [](const nlohmann::json& report) {
         EXPECT_EQ(report.at("missing_parts").size(), 2u);
         // Only indexes 0 to 2 are written, so 4,500,000 − 3,000,000 = 1,500,000 bytes are lost,
         // while the report still expects 5 parts.
         EXPECT_EQ(report.at("lost_bytes"), SET_SIZE - 3 * PART);
         EXPECT_EQ(report.at("set").at("expected_parts"), PARTS);
     }},
    {"TwoFilesSwapped",
     [](Files& files) { std::swap(files[1], files[3]); },
     1,
     {"misplaced: 000002.fgd holds the data of 000004.fgd", "misplaced: 000004.fgd holds the data of 000002.fgd",
      "displaced: offset 1,000,000 (000002.fgd offset 0), 1,000,000 bytes, hold the data written for offset "
      "3,000,000 (000004.fgd offset 0)"},
     [](const nlohmann::json& report) {
         EXPECT_EQ(report.at("misplaced_parts"), nlohmann::json::parse(R"([
             {"file": "000002.fgd", "holds": "000004.fgd"}, {"file": "000004.fgd", "holds": "000002.fgd"}])"));
         // Both swapped files hold the wrong data, so 2,000,000 bytes count as overwritten; only
         // the first displaced range is checked.
         EXPECT_EQ(report.at("overwritten_bytes"), 2 * PART);
         EXPECT_EQ(report.at("intact_bytes"), SET_SIZE - 2 * PART);
         const nlohmann::json& range = report.at("displaced_ranges").at(0);
         EXPECT_EQ(range.at("file"), "000002.fgd");
         EXPECT_EQ(range.at("length"), PART);
         EXPECT_EQ(range.at("written_for"), 3 * PART);
         EXPECT_EQ(range.at("written_for_file"), "000004.fgd");
         EXPECT_EQ(range.at("written_for_file_offset"), 0u);
     }},
    {"AFileCutShort",
     [](Files& files) { files[1]->resize(600000); },
     1,
     {"truncated: 000002.fgd ends at 600,000 bytes; 1,000,000 expected",
      "damaged:   range at offset 1,600,000 (000002.fgd offset 600,000), 400,000 bytes"},
     [](const nlohmann::json& report) {
         EXPECT_EQ(report.at("truncated_parts"), nlohmann::json::parse(R"([
             {"file": "000002.fgd", "size": 600000, "expected_size": 1000000}])"));
         EXPECT_EQ(report.at("files").at(1).at("truncated"), true);
         // Lost bytes count whole blocks: the cut at 600,000 keeps 598,016 good bytes, so the
         // prefix ends at 1,598,016 and 401,984 are lost, while the damaged range in the text is
         // exact at 400,000.
         EXPECT_EQ(report.at("capacity").at("holds_data_to"), PART + 600000 / BLOCK * BLOCK);
         EXPECT_EQ(report.at("lost_bytes"), PART - 600000 / BLOCK * BLOCK);
     }},
    // Damage that runs on from one file into the next is told file by file.
    {"AFileCutShortAndTheNextDeleted",
     [](Files& files) {
         // The cut end of file 2 and the whole of file 3 touch in the set, yet are reported as two
         // ranges.
         files[1]->resize(600000);
         files[2].reset();
     },
     1,
     {"damaged:   range at offset 1,600,000 (000002.fgd offset 600,000), 400,000 bytes",
      "damaged:   range at offset 2,000,000 (000003.fgd offset 0), 1,000,000 bytes"},
     [](const nlohmann::json& report) {
         EXPECT_EQ(report.at("damaged_ranges"), nlohmann::json::parse(R"([
             {"offset": 1600000, "file": "000002.fgd", "file_offset": 600000, "length": 400000},
             {"offset": 2000000, "file": "000003.fgd", "file_offset": 0, "length": 1000000}])"));
         EXPECT_EQ(report.at("damaged_ranges_total"), 2u);
     }},
    {"AFileOfAnotherRun",
     [](Files& files) { files[2] = model_set(OTHER_TAG)[2]; },
     1,
     {"foreign:   000003.fgd holds the data of another run (tag fedcba9876543210): none of it is the set's"},
     [](const nlohmann::json& report) {
         // The set keeps its own tag; only file 3 is named as foreign.
         EXPECT_EQ(report.at("set").at("tag"), "0123456789abcdef");
         EXPECT_EQ(report.at("foreign_parts"),
                   nlohmann::json::parse(R"([{"file": "000003.fgd", "tag": "fedcba9876543210"}])"));
         EXPECT_EQ(report.at("lost_bytes"), PART);
         // A lower bound: at least all but one block of the foreign file must count as stale.
         EXPECT_GE(report.at("stale_bytes").get<std::uint64_t>(), PART - BLOCK);
     }},
    {"ABlockOfTheFirstFileHoldingDataOfTheFifth",
     [](Files& files) { files[0]->replace(20 * BLOCK, BLOCK, model_set(TAG)[4].substr(10 * BLOCK, BLOCK)); },
     1,
     {"displaced: offset 81,920 (000001.fgd offset 81,920), 4,096 bytes, hold the data written for offset "
      "4,040,960 (000005.fgd offset 40,960)"},
     [](const nlohmann::json& report) {
         // Block 20 of file 1 (offset 81,920) holds block 10 of file 5, which sits at set offset
         // 4,000,000 + 40,960 = 4,040,960; the good prefix ends where the bad block starts.
         EXPECT_EQ(report.at("overwritten_bytes"), BLOCK);
         EXPECT_EQ(report.at("displaced_ranges"), nlohmann::json::parse(R"([{
             "offset": 81920, "file": "000001.fgd", "file_offset": 81920, "length": 4096,
             "written_for": 4040960, "written_for_file": "000005.fgd", "written_for_file_offset": 40960}])"));
         EXPECT_EQ(report.at("capacity").at("holds_data_to"), 20 * BLOCK);
     }},
    {"OnAMediumThatWraps",
     [](Files& files) { files = wrapped_set(2 * PART); },
     1,
     {"wrap:      from offset 0 (000001.fgd offset 0) on, each offset holds the data written for an offset a "
      "multiple of 2,000,000 bytes further on: the medium wraps at 2,000,000 bytes",
      "capacity:  the medium holds the set's data from its start up to offset 0 (000001.fgd offset 0), of 4,500,000 "
      "bytes; 2,499,712 bytes lost or overwritten; it appears to keep only 2,000,000 bytes"},
     [](const nlohmann::json& report) {
         // With a period of 2,000,000, offsets below 500,000 hold data written 4,000,000 on,
         // offsets from 500,000 to 2,499,999 hold data written 2,000,000 on, and the rest hold
         // their own data.
         EXPECT_EQ(report.at("wrap"), nlohmann::json::parse(R"({"from_offset": 0, "period": 2000000})"));
         EXPECT_EQ(report.at("capacity").at("real_size"), 2 * PART);
         // The wrapped data ends in the third file's block at 499,712, the
         // most of which is its own: changed.
         const std::uint64_t overwritten = 2 * PART + 500000 / BLOCK * BLOCK;
         // 2,000,000 + 122 * 4,096 = 2,499,712, the same count as in the capacity line; intact is
         // 4,500,000 − 2,499,712 − 4,096 = 1,996,192.
         EXPECT_EQ(report.at("overwritten_bytes"), overwritten);
         EXPECT_EQ(report.at("changed_bytes"), BLOCK);
         EXPECT_EQ(report.at("intact_bytes"), SET_SIZE - overwritten - BLOCK);
     }},
};

// Runs the test below once for each row of SET_CASES.
class SetChecked : public testing::TestWithParam<SetCase> {};

TEST_P(SetChecked, IsReportedForWhatItIs)
{
    const SetCase& row = GetParam();
    // Each row starts from a fresh copy of the cached model, so one row's spoiling never reaches
    // another.
    Files files = intact_set();
    row.spoil(files);
    TemporaryDirectory directory;
    write_set(directory, files);
    const std::string path = directory.path().string();

    // The same directory is checked twice, first as text and then with --json, and both runs must
    // end with the row's status.
    const ProgramOutcome text = run_checker({path});
    EXPECT_EQ(text.status, ExitStatus::exited(row.status)) << text.output << text.error;
    std::vector<std::string> lines;
    // The ASSERT stops the test when this fails, before lines.front() is read.
    ASSERT_TRUE(report_without_timing(text.output, lines));
    // The header is the same for every row, including rows where files are gone, cut short or
    // swapped.
    EXPECT_EQ(lines.front(), "set:       " + path +
                                 ", 5 files of 1,000,000 bytes (000001.fgd to 000005.fgd), tag 0123456789abcdef");
    // Lines are sought in the raw output, so the timing lines removed above do not matter here.
    for (const std::string& line : row.lines)
        EXPECT_TRUE(has_line(text.output, line)) << "no line \"" << line << "\" in\n" << text.output;

    const ProgramOutcome json = run_checker({"--json", path});
    EXPECT_EQ(json.status, ExitStatus::exited(row.status)) << json.output << json.error;
    // parse throws on output that is not JSON, which fails the test.
    const nlohmann::json report = nlohmann::json::parse(json.output);
    EXPECT_EQ(report.at("set").at("part_size"), PART);
    EXPECT_EQ(report.at("expected_size"), SET_SIZE);
    row.check_json(report);
}

// Names each test after its row's name.
INSTANTIATE_TEST_SUITE_P(FilegenCheck, SetChecked, testing::ValuesIn(SET_CASES),
                         [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Every damaged section, file by file, each where it starts in the set.
TEST(FilegenCheckSet, ListsEveryDamagedSectionFileByFile)
{
    // One bit of file 4 at its offset 500,000 is flipped, which is set offset 3,500,000.
    Files files = intact_set();
    (*files[3])[500000] ^= 0x01;
    TemporaryDirectory directory;
    write_set(directory, files);

    const ProgramOutcome text = run_checker({"--all", directory.path().string()});

    EXPECT_EQ(text.status, ExitStatus::exited(1)) << text.error;
    EXPECT_TRUE(has_line(text.output, "file:      000004.fgd, from offset 3,000,000 of the set")) << text.output;
    // Section offsets count within the file, so file 4's difference shows at 500,000, not at
    // 3,500,000.
    EXPECT_NE(text.output.find("section 0 at offset 0: 1 byte differs, the first at offset 500,000"),
              std::string::npos)
        << text.output;
    EXPECT_TRUE(has_line(text.output, "damaged:   range at offset 3,500,000 (000004.fgd offset 500,000), 1 byte"))
        << text.output;
}

// One command line the checker must refuse.
struct Refusal {
    const char* name;
    // Arguments as given to the checker; the --json run puts --json before them.
    std::vector<std::string> options;
    // What the message says, after "filegen-check: ".
    std::string says;
};

// A directory that holds no set, and options that have no meaning for one:
// status 2 and why, in text and in JSON.
TEST(FilegenCheckSet, RefusesWhatItCannotCheckAndSaysWhy)
{
    // One directory with no set, one with an intact set, and one whose first file name is taken by
    // a directory.
    TemporaryDirectory empty;
    TemporaryDirectory set;
    write_set(set, intact_set());
    TemporaryDirectory odd;
    // A directory named 000001.fgd, so the set's first name exists but is not a regular file.
    std::filesystem::create_directory(odd.file(name_of(0)));
    const Refusal refusals[] = {
        {"no files", {empty.path().string()}, "no files of a set in " + empty.path().string()},
        {"a file that is none",
         {odd.path().string()},
         "cannot check " + odd.file(name_of(0)) + ": not a regular file"},
        {"a picture", {"--plot", empty.file("set.svg"), set.path().string()}, "--plot draws one file"},
        {"a size", {"--size", "5M", set.path().string()}, "--size does not apply to a set"},
        {"another fill", {"--fill", "zero", set.path().string()}, "a set is written with the random fill"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const ProgramOutcome text = run_checker(refusal.options);
        EXPECT_EQ(text.status, ExitStatus::exited(2));
        // rfind at position 0 returning 0 means the error begins with the expected text; anything
        // may follow it.
        EXPECT_EQ(text.error.rfind("filegen-check: " + refusal.says, 0), 0u) << text.error;

        std::vector<std::string> options = refusal.options;
        // The same refusal must come as JSON, on standard output, with verdict "error".
        options.insert(options.begin(), "--json");
        const ProgramOutcome json = run_checker(options);
        EXPECT_EQ(json.status, ExitStatus::exited(2));
        const nlohmann::json report = nlohmann::json::parse(json.output);
        EXPECT_EQ(report.at("verdict"), "error");
        EXPECT_EQ(report.at("message").get<std::string>().rfind(refusal.says, 0), 0u) << json.output;
    }
    // The refused --plot run must not leave a picture behind.
    EXPECT_FALSE(std::filesystem::exists(empty.file("set.svg")));
}

} // namespace
