// filegen-check's report on damage anywhere in files of every fill, held
// against the test model of the file: where the damage is, how much, in
// which ranges; the JSON report read back by a JSON parser; the faults
// users met (a damaged head, a size that wraps, a report going nowhere, a
// stream, a medium that wraps its addresses).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/expected_file.h"
#include "tests/support/temporary_directory.h"

namespace {

// Section size of every file built here, and the value the report's settings must show as
// section_size.
constexpr std::uint64_t SECTION = 1000000;
// Ranges closer than this are one in the report.
constexpr std::uint64_t MERGE_GAP = 64;
// At most this many ranges are listed in the report; compare trims to the same count but keeps the
// full number in range_count, as the report pairs damaged_ranges with damaged_ranges_total.
constexpr std::size_t LISTED = 20;

// Compared with the defaulted == so whole vectors of ranges can be checked at once, and printed as
// {offset, length} so a failing comparison shows readable values.
struct Range {
    std::uint64_t offset;
    std::uint64_t length;
    friend bool operator==(const Range&, const Range&) = default;
    friend void PrintTo(const Range& range, std::ostream* stream)
    {
        *stream << "{" << range.offset << ", " << range.length << "}";
    }
};

// What the report must say of `found` checked against `expected`, worked
// out byte by byte.
struct ExpectedDamage {
    std::uint64_t damaged_bytes = 0;
    std::uint64_t damaged_sections = 0;
    std::vector<Range> ranges;
    std::uint64_t range_count = 0;
    // Needed because a first difference at offset 0 leaves first at 0, the same as no difference
    // at all; first means something only when this is true.
    bool has_first = false;
    std::uint64_t first = 0;
};

// Walks every offset of `expected` once, so bytes of `found` past that length are never looked at,
// while a `found` shorter than `expected` counts each missing byte as damaged.
ExpectedDamage compare(const std::string& expected, const std::string& found, std::uint64_t section_size)
{
    ExpectedDamage damage;
    std::vector<Range> all;
    // One flag per section, rounded up: the 12,000,345-byte file of these tests gives 13 flags,
    // the last for its 345-byte tail.
    std::vector<bool> section_damaged((expected.size() + section_size - 1) / section_size, false);
    for (std::uint64_t i = 0; i < expected.size(); ++i) {
        // Bounds `found` first, so a truncated copy reads as damage instead of indexing past its
        // end.
        if (i < found.size() && expected[i] == found[i])
            continue;
        ++damage.damaged_bytes;
        section_damaged[i / section_size] = true;
        if (!damage.has_first) {
            damage.has_first = true;
            damage.first = i;
        }
        // Joins the last range when at most MERGE_GAP matching bytes lie between: after a range
        // {100, 1}, a difference at 165 gives {100, 66}, one at 166 starts a new range.
        if (!all.empty() && i <= all.back().offset + all.back().length + MERGE_GAP)
            all.back().length = i + 1 - all.back().offset;
        else
            all.push_back({i, 1});
    }
    damage.damaged_sections = static_cast<std::uint64_t>(std::count(section_damaged.begin(), section_damaged.end(), true));
    // Taken before the resize below, so the total counts every range while only the first LISTED
    // are kept.
    damage.range_count = all.size();
    all.resize(std::min(all.size(), LISTED));
    damage.ranges = all;
    return damage;
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads each entry's offset and length as 64-bit values; `at` throws on an entry lacking either,
// which fails the test.
std::vector<Range> ranges_of(const nlohmann::json& list)
{
    std::vector<Range> ranges;
    for (const auto& range : list)
        ranges.push_back({range.at("offset").get<std::uint64_t>(), range.at("length").get<std::uint64_t>()});
    return ranges;
}

// `name` goes into the test's name, `json_fill` is what the report's settings must call the fill,
// and `stated` holds the options put before --json.
struct Fill {
    const char* name;
    FillChoice choice;
    const char* json_fill;
    // Without checkpoints a fill of one byte is what a medium that lost its
    // data holds too: only the user can say it was written so.
    std::vector<std::string> stated;
};

// Rows whose `stated` is empty expect the report to give the fill's source as inferred, the others
// as stated.
const Fill FILLS[] = {
    {"ZeroWithCheckpoints", {FillKind::zero, 0, 0, true}, "zero", {}},
    {"ZeroWithoutCheckpoints", {FillKind::zero, 0, 0, false}, "zero", {"--fill", "zero", "--checkpoints", "off"}},
    {"Alphabet", {FillKind::alphabet, 10000, 0, true}, "alphabet", {}},
    {"CharacterWithCheckpoints", {FillKind::character, 0, '*', true}, "char", {}},
    {"CharacterWithoutCheckpoints", {FillKind::character, 0, '*', false}, "char", {"--char", "42", "--checkpoints", "off"}},
};

struct Place {
    const char* name;
    std::uint64_t offset;
    std::uint64_t length;
};

// In a file of 12 sections: the head (a partition table written over, the
// first blocks of a failing stick), the middle, and the tail.
constexpr std::uint64_t FILE_SIZE = 12 * SECTION + 345;
// Head covers sections 0 to 2 up to the middle of 2; Middle starts 17 bytes into section 5 and
// ends 17 bytes into section 6; Tail, from 11,300,345, spans the end of section 11 and the short
// section 12.
const Place PLACES[] = {
    {"Head", 0, 2500000},
    {"Middle", 5500017, 1000000},
    {"Tail", FILE_SIZE - 700000, 700000},
};

struct DamageRow {
    Fill fill;
    Place place;
};

// Each parameter pairs one fill with one place of damage.
class DamageAnywhere : public testing::TestWithParam<DamageRow> {};

// The damage is a byte no fill makes, every 100th byte left as it was: the
// ranges are merged over what happens to match.
TEST_P(DamageAnywhere, IsReportedWhereItIs)
{
    const DamageRow& row = GetParam();
    const std::string expected = expected_file(FILE_SIZE, row.fill.choice);
    std::string found = expected;
    // The kept bytes are one apart at most, well under MERGE_GAP, so each place gives one merged
    // range; in Head byte 0 is kept, so the first difference is at offset 1.
    for (std::uint64_t i = row.place.offset; i < row.place.offset + row.place.length; ++i)
        if (i % 100 != 0)
            found[i] = static_cast<char>(0xEE);
    TemporaryDirectory directory;
    const std::string path = directory.file("damaged.dat");
    write_file(path, found);

    // Copied so the stated options come first and the table row is left unchanged.
    std::vector<std::string> arguments = row.fill.stated;
    arguments.insert(arguments.end(), {"--json", path});
    const ProgramOutcome checked = run_checker(arguments);

    ASSERT_EQ(checked.status, ExitStatus::exited(1)) << checked.output << checked.error;
    EXPECT_EQ(checked.error, "");
    const nlohmann::json report = nlohmann::json::parse(checked.output);
    // The expected figures come from the byte-by-byte model, not from the checker, so both counts
    // and ranges are checked independently.
    const ExpectedDamage damage = compare(expected, found, SECTION);
    const nlohmann::json& settings = report.at("settings");
    EXPECT_EQ(settings.at("fill").at("value"), row.fill.json_fill);
    EXPECT_EQ(settings.at("fill").at("source"), row.fill.stated.empty() ? "inferred" : "stated");
    EXPECT_EQ(settings.at("checkpoints").at("value"), row.fill.choice.checkpoints);
    EXPECT_EQ(settings.at("section_size").at("value"), SECTION);
    EXPECT_EQ(report.at("verdict"), "damaged");
    EXPECT_EQ(report.at("file"), path);
    EXPECT_EQ(report.at("size_when_opened"), FILE_SIZE);
    // 12,000,345 bytes in sections of 1,000,000 round up to 13.
    EXPECT_EQ(report.at("sections"), 13u);
    EXPECT_EQ(report.at("first_difference").at("offset"), damage.first);
    EXPECT_EQ(report.at("first_difference").at("section"), damage.first / SECTION);
    // Cast to unsigned char so the byte compares with the JSON number as 0 to 255, not as a
    // negative char.
    EXPECT_EQ(report.at("first_difference").at("expected"), static_cast<unsigned char>(expected[damage.first]));
    EXPECT_EQ(report.at("first_difference").at("found"), 0xEE);
    EXPECT_EQ(report.at("damaged_bytes"), damage.damaged_bytes);
    EXPECT_EQ(report.at("damaged_sections"), damage.damaged_sections);
    EXPECT_EQ(ranges_of(report.at("damaged_ranges")), damage.ranges);
    EXPECT_EQ(report.at("damaged_ranges_total"), damage.range_count);
    EXPECT_EQ(report.at("misplaced_sections_total"), 0u);
    EXPECT_EQ(report.at("unreadable_ranges_total"), 0u);
    EXPECT_EQ(report.at("truncated"), false);
    EXPECT_EQ(report.at("bytes_read"), FILE_SIZE);
}

// The full cross product: 5 fills by 3 places make 15 test cases.
std::vector<DamageRow> damage_rows()
{
    std::vector<DamageRow> rows;
    for (const Fill& fill : FILLS)
        for (const Place& place : PLACES)
            rows.push_back({fill, place});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(FilegenCheck, DamageAnywhere, testing::ValuesIn(damage_rows()),
                         [](const testing::TestParamInfo<DamageRow>& info) {
                             // Names such as AlphabetHead, from the fill's name followed by the
                             // place's.
                             return std::string(info.param.fill.name) + info.param.place.name;
                         });

// The lines of a text report without its read line.
std::vector<std::string> findings(const ProgramOutcome& checked)
{
    std::vector<std::string> lines;
    // EXPECT rather than ASSERT, so the lines still come back and the caller's comparison shows
    // what differs.
    EXPECT_TRUE(report_without_timing(checked.output, lines)) << checked.output;
    return lines;
}

class CheckerFindings : public testing::Test {
protected:
    // Twenty sections of the alphabet fill; nothing is written yet, each test writes its own copy
    // to `path`.
    void SetUp() override
    {
        letters = expected_file(20 * SECTION, {FillKind::alphabet, 10000, 0, true});
        path = directory.file("a.dat");
    }

    TemporaryDirectory directory;
    std::string letters;
    std::string path;
};

// Zeroed heads of 5 and 4 sections: the settings come from the sections
// that agree, and the damage is at offset 0.
TEST_F(CheckerFindings, ADamagedHeadShowsAsDamageAtOffsetZero)
{
    for (const std::uint64_t zeroed : {5u, 4u}) {
        std::string bytes = letters;
        std::fill_n(bytes.begin(), zeroed * SECTION, '\0');
        write_file(path, bytes);
        const ExpectedDamage damage = compare(letters, bytes, SECTION);

        const ProgramOutcome checked = run_checker({path});

        SCOPED_TRACE(zeroed);
        EXPECT_EQ(checked.status, ExitStatus::exited(1));
        EXPECT_EQ(findings(checked),
                  (std::vector<std::string>{
                      "file:      " + path + ", 20,000,000 bytes",
                      "settings:  alphabet fill, letter period 10,000, checkpoints on, sections of 1,000,000 bytes "
                      "(inferred from the file)",
                      "damaged:   first difference at offset 0 in section 0: expected 0x20 ' ', found 0x00",
                      "damaged:   " + std::string(zeroed == 5 ? "4,999,995" : "3,999,996") + " bytes in " +
                          std::to_string(zeroed) + " of 20 sections",
                      "damaged:   range at offset 0, " + std::string(zeroed == 5 ? "5" : "4") + ",000,000 bytes",
                      // Whole blocks of 4,096 bytes, the one across the end of the zeroed head with them.
                      "blocks:    " + std::string(zeroed == 5 ? "14,998,784" : "15,998,208") +
                          " bytes intact, 0 overwritten, 0 changed, " + (zeroed == 5 ? "5,001,216" : "4,001,792") +
                          " lost (in blocks of 4,096 bytes)",
                      "capacity:  the medium holds the file's data from its start up to offset 0, of 20,000,000 "
                      "bytes",
                      SIZE_NOT_STATED_NOTE}));
        // A few of the zeroed bytes already match the model: as many as there are sections zeroed,
        // so 5 sections give 4,999,995 damaged bytes, as the text line above says.
        EXPECT_EQ(damage.damaged_bytes, zeroed * SECTION - zeroed);
    }
}

// The stated size is UINT64_MAX; rounding it up to whole sections by adding SECTION - 1 would
// wrap, and UINT64_MAX is no multiple of 1,000,000, so the exact count is the quotient plus one.
TEST_F(CheckerFindings, ASizeWhoseSectionCountWouldWrapIsComparedExactly)
{
    write_file(path, letters.substr(0, 5 * SECTION));

    // compare is not used here: the model would be a string of UINT64_MAX bytes.
    const ProgramOutcome checked = run_checker({"--json", "--size", "18446744073709551615", path});

    EXPECT_EQ(checked.status, ExitStatus::exited(1));
    const nlohmann::json report = nlohmann::json::parse(checked.output);
    EXPECT_EQ(report.at("verdict"), "damaged");
    EXPECT_EQ(report.at("truncated"), true);
    EXPECT_EQ(report.at("expected_size"), UINT64_MAX);
    EXPECT_EQ(report.at("sections"), UINT64_MAX / SECTION + 1);
    EXPECT_EQ(report.at("read_end"), 5 * SECTION);
    // Every byte past the 5,000,000 read counts as damaged.
    EXPECT_EQ(report.at("damaged_bytes"), UINT64_MAX - 5 * SECTION);
    EXPECT_EQ(report.at("settings").at("expected_size").at("source"), "stated");
}

// Second half a copy of the first: sections 10 to 19 hold 0 to 9.
TEST_F(CheckerFindings, AMediumThatWrapsShowsSectionsAtTheWrongPlace)
{
    std::string bytes = letters;
    // Sections 10 to 19 receive the bytes of sections 0 to 9, so each misplaced entry k holds k -
    // 10.
    std::copy_n(letters.begin(), 10 * SECTION, bytes.begin() + 10 * SECTION);
    write_file(path, bytes);

    const ProgramOutcome checked = run_checker({"--json", path});

    EXPECT_EQ(checked.status, ExitStatus::exited(1));
    const nlohmann::json report = nlohmann::json::parse(checked.output);
    EXPECT_EQ(report.at("misplaced_sections_total"), 10u);
    for (std::uint64_t k = 10; k < 20; ++k) {
        const nlohmann::json& misplaced = report.at("misplaced_sections").at(k - 10);
        EXPECT_EQ(misplaced.at("section"), k);
        EXPECT_EQ(misplaced.at("offset"), k * SECTION);
        EXPECT_EQ(misplaced.at("holds"), k - 10);
    }
    // Bytes the copy happens to share with the model are not damage, so the byte count and ranges
    // are taken from compare rather than assumed to be whole sections.
    const ExpectedDamage damage = compare(letters, bytes, SECTION);
    EXPECT_EQ(report.at("damaged_bytes"), damage.damaged_bytes);
    EXPECT_EQ(ranges_of(report.at("damaged_ranges")), damage.ranges);
    EXPECT_EQ(report.at("damaged_ranges_total"), damage.range_count);
    const ProgramOutcome text = run_checker({path});
    EXPECT_NE(text.output.find("misplaced: section 10 at offset 10,000,000 holds section 0\n"), std::string::npos)
        << text.output;
}

TEST_F(CheckerFindings, AReportThatCannotBeWrittenIsStatus2WithAMessage)
{
    write_file(path, letters);
    struct Case {
        const char* script;
        const char* message;
    };
    // Writes to /dev/full fail for lack of space, in both the text and the JSON report; with
    // standard output closed the checker gives a message of its own; all three must end with
    // status 2.
    const Case cases[] = {
        {"exec \"$0\" \"$1\" >/dev/full", "filegen-check: cannot write the report to standard output\n"},
        {"exec \"$0\" --json \"$1\" >/dev/full", "filegen-check: cannot write the report to standard output\n"},
        {"exec \"$0\" \"$1\" >&-", "filegen-check: standard output is closed: the report cannot be written\n"},
    };
    for (const Case& c : cases) {
        const ProgramOutcome checked = run_checker_in_shell(c.script, {path});
        EXPECT_EQ(checked.status, ExitStatus::exited(2)) << c.script;
        EXPECT_EQ(checked.error, c.message) << c.script;
    }
}

TEST_F(CheckerFindings, ChecksAStreamFromAPipe)
{
    std::string bytes = letters;
    bytes[12345678] = '#';
    write_file(path, bytes.substr(0, 15 * SECTION));

    // Only the first 12,000,000 bytes reach the checker, none of them changed and no size stated,
    // so the stream is intact; the second run states 20,000,000 bytes but the stream ends at
    // 15,000,000.
    const ProgramOutcome intact = run_checker_in_shell("head -c 12000000 \"$1\" | \"$0\" -", {path});
    const ProgramOutcome damaged = run_checker_in_shell("cat \"$1\" | \"$0\" --json --size 20M -", {path});

    EXPECT_EQ(intact.status, ExitStatus::exited(0)) << intact.output << intact.error;
    EXPECT_EQ(findings(intact),
              (std::vector<std::string>{
                  "file:      standard input",
                  "settings:  alphabet fill, letter period 10,000, checkpoints on, sections of 1,000,000 bytes "
                  "(inferred from the file)",
                  "note:      a stream cannot be read twice: the settings come from its first 8,000,000 bytes, kept "
                  "in memory",
                  "intact:    12,000,000 bytes in 12 sections", SIZE_NOT_STATED_NOTE}));
    EXPECT_EQ(damaged.status, ExitStatus::exited(1));
    const nlohmann::json report = nlohmann::json::parse(damaged.output);
    EXPECT_EQ(report.at("stream"), true);
    EXPECT_EQ(report.at("file"), nullptr);
    EXPECT_EQ(report.at("settings").at("inferred_from"), "stream_head");
    EXPECT_EQ(report.at("first_difference").at("offset"), 12345678u);
    EXPECT_EQ(report.at("read_end"), 15 * SECTION);
    EXPECT_EQ(report.at("truncated"), true);
    // The changed byte alone, then the missing tail from 15,000,000 to the stated 20,000,000.
    EXPECT_EQ(ranges_of(report.at("damaged_ranges")),
              (std::vector<Range>{{12345678, 1}, {15 * SECTION, 5 * SECTION}}));
}

TEST_F(CheckerFindings, APathThatIsNotUtf8IsGivenInHex)
{
    // Bytes 0xff and 0x01 make the name invalid UTF-8, so the report drops "file" and gives the
    // path's bytes as hex instead.
    const std::string odd = directory.file("bad\xff\x01.dat");
    write_file(odd, letters.substr(0, 65536));

    const ProgramOutcome checked = run_checker({"--json", "--fill=zero", odd});

    const nlohmann::json report = nlohmann::json::parse(checked.output);
    EXPECT_FALSE(report.contains("file"));
    std::string hex;
    // Two lowercase digits per byte of the whole path, high nibble first: 0xff becomes "ff", 0x01
    // becomes "01".
    for (const unsigned char byte : odd) {
        static const char DIGITS[] = "0123456789abcdef";
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 15];
    }
    EXPECT_EQ(report.at("file_hex"), hex);
    // The fill given on the command line is reported as stated.
    EXPECT_EQ(report.at("settings").at("fill").at("source"), "stated");
}

// Here pages dropped before and behind the reads leave them to the medium,
// whether or not the volume reads past the cache: only --cached reads the
// cache, and says so.
TEST_F(CheckerFindings, TheJsonSaysWhetherTheCacheWasRead)
{
    write_file(path, letters.substr(0, 3 * SECTION));
    struct Case {
        std::vector<std::string> options;
        bool cached;
        nlohmann::json reason;
    };
    // Without --cached the reason must be JSON null; with it, the reason names the option.
    const Case cases[] = {
        {{}, false, nullptr},
        {{"--cached"}, true, "asked for with --cached"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--json", path});

        const ProgramOutcome checked = run_checker(arguments);

        SCOPED_TRACE(c.cached);
        EXPECT_EQ(checked.status, ExitStatus::exited(0)) << checked.error;
        const nlohmann::json cache = nlohmann::json::parse(checked.output).at("cache");
        EXPECT_EQ(cache.at("cached"), c.cached);
        EXPECT_EQ(cache.at("reason"), c.reason);
    }
}

TEST(FilegenCheck, TellsItsVersionOnOneLine)
{
    const ProgramOutcome checked = run_checker({"--version"});

    EXPECT_EQ(checked.status, ExitStatus::exited(0));
    EXPECT_TRUE(checked.output.starts_with("filegen-check (filegen) ")) << checked.output;
    // Exactly one newline: the version is a single line, ended by it.
    EXPECT_EQ(std::count(checked.output.begin(), checked.output.end(), '\n'), 1);
}

} // namespace
