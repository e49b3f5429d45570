/*
 * Runs write_file() directly through the shared interactive::run_state. prepare() fills in the
 * output path, an open handle, the size, the section size, the fill settings and a section buffer,
 * and the loop then runs with stdout captured. Each report is split into a start banner, which
 * carries a 24-character local time, and the progress text that follows it. The file is compared
 * byte by byte with expected_file() for the same fill choice. After every run the loop must have
 * closed the file, reset the shared handle and freed the buffer. A lowered file-size limit makes
 * writes fail the way a full volume would, which exercises the error path.
 */
#include "generate/write_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <tuple>

#include "dialogue/size_negotiation.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "tests/support/expected_file.h"
#include "tests/support/fresh_run_state.h"
#include "tests/support/temporary_directory.h"

using namespace interactive;

namespace {

// The loop reads this byte through run_state.fill_char, and choice_of hands the same byte to
// expected_file, so the two must stay equal.
constexpr char FILL_BYTE = '*';

// Turns the run_state fill settings into the FillChoice that expected_file understands. The letter
// period only matters for the alphabet fill, and any mode other than alphabet or char is treated
// as the zero fill.
FillChoice choice_of(std::int32_t fill_mode, bool checkpoints, std::uint32_t period)
{
    switch (fill_mode) {
    case format::FILL_ALPHABET:
        return {FillKind::alphabet, period, 0, checkpoints};
    case format::FILL_CHAR:
        return {FillKind::character, 0, static_cast<unsigned char>(FILL_BYTE), checkpoints};
    default:
        return {FillKind::zero, 0, 0, checkpoints};
    }
}

const char* const BANNER_HEAD = "\nProgram started ";
// The time field is three letters, space, three letters, space, two-digit day, space, hh:mm:ss,
// space, four-digit year: 3+1+3+1+2+1+8+1+4 = 24.
constexpr std::size_t TIME_TEXT_LENGTH = 24;

// Splits the report into the time text of the banner and what follows it.
::testing::AssertionResult split_report(const std::string& report, std::string& time_text, std::string& rest)
{
    const std::string head = BANNER_HEAD;
    if (report.compare(0, head.size(), head) != 0)
        return ::testing::AssertionFailure() << "no banner in \"" << report << "\"";
    time_text = report.substr(head.size(), TIME_TEXT_LENGTH);
    // The banner's time is followed by a blank line, so everything after those two line ends is
    // progress text or the error message.
    if (report.compare(head.size() + TIME_TEXT_LENGTH, 2, "\n\n") != 0)
        return ::testing::AssertionFailure() << "banner not ended by two line ends: \"" << report << "\"";
    rest = report.substr(head.size() + TIME_TEXT_LENGTH + 2);
    return ::testing::AssertionSuccess();
}

bool looks_like_time_text(const std::string& text)
{
    // Seconds may go up to 69, so a leap second at 60 still matches.
    static const std::regex shape("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                  "(0[1-9]|[12][0-9]|3[01]) ([01][0-9]|2[0-3]):[0-5][0-9]:[0-6][0-9] [0-9]{4}");
    return std::regex_match(text, shape);
}

std::string local_time_text(std::time_t moment)
{
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    // Uses the local time zone, as the banner does, so the comparison holds away from UTC.
    localtime_r(&moment, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d", weekdays[local.tm_wday],
                  months[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return text;
}

class WriteLoopTest : public ::testing::Test {
protected:
    // Must run before each write_file() call. The section size is the file size capped at
    // 1,000,000, so a 2,500,000-byte file is written as sections of 1,000,000, 1,000,000 and
    // 500,000.
    void prepare(std::uint64_t file_size, std::int32_t fill_mode, bool checkpoints, std::uint32_t period)
    {
        interactive::run_state.output_path = path_.data();
        file_ = platform::create_file(path_.c_str());
        ASSERT_NE(file_, INVALID_HANDLE_VALUE);
        interactive::run_state.output_handle = file_;
        interactive::run_state.file_size = file_size;
        interactive::run_state.section_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(file_size, 1000000));
        interactive::run_state.fill_mode = fill_mode;
        interactive::run_state.checkpoints_enabled = checkpoints ? 1 : 0;
        interactive::run_state.letter_period = period;
        interactive::run_state.current_letter = 'A';
        fill_char_[0] = FILL_BYTE;
        // run_state keeps only a pointer, so fill_char_ must outlive the run, which is why it is a
        // fixture member.
        interactive::run_state.fill_char = fill_char_;
        interactive::allocate_section_buffer(interactive::run_state.section_size);
    }

    // Runs the loop; returns what it printed on stdout.
    std::string write_capturing_report()
    {
        ::testing::internal::CaptureStdout();
        write_file();
        // The handle is used as a descriptor here. Once write_file() has closed it, fcntl fails
        // with EBADF. This is checked before stdout is restored, while nothing new has been
        // opened.
        file_closed_ = fcntl(static_cast<int>(file_), F_GETFD) == -1 && errno == EBADF;
        return ::testing::internal::GetCapturedStdout();
    }

    // These three checks hold after success and after a failed write alike.
    void expect_released() const
    {
        EXPECT_TRUE(file_closed_);
        EXPECT_EQ(interactive::run_state.output_handle.load(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(interactive::run_state.section_buffer, nullptr);
    }

    std::string file_contents() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Whatever a failed test left behind goes with it, so the next one
    // starts afresh.
    FreshRunState fresh_run_state_;
    TemporaryDirectory directory_;
    // Relies on directory_ being declared above, so it is built before this initializer runs.
    std::string path_ = directory_.file("out.dat");
    FileHandle file_ = INVALID_HANDLE_VALUE;
    bool file_closed_ = false;
    char fill_char_[20] = "";
};

struct SizeCase {
    std::uint64_t file_size;
    // Matches the ladder in the layout tests: 1 byte gives 10, 65,536 gives 100 and 2,500,000
    // gives 10,000.
    std::uint32_t period; // as size negotiation leaves it
    // One padded "\rwrote" count per section written, with commas grouping the digits. A 0-byte
    // file prints none.
    const char* progress;
};

// Names a case by its size alone in gtest's messages.
void PrintTo(const SizeCase& size, std::ostream* out)
{
    *out << size.file_size << " bytes";
}

const SizeCase size_cases[] = {
    {0, 10, ""},
    {1, 10, "\rwrote            1"},
    {65536, 100, "\rwrote       65,536"},
    {2500000, 10000, "\rwrote    1,000,000\rwrote    2,000,000\rwrote    2,500,000"},
};

class WriteLoopFileTest : public WriteLoopTest,
                          public ::testing::WithParamInterface<std::tuple<SizeCase, std::int32_t, bool>> {};

TEST_P(WriteLoopFileTest, WritesEveryByteAndReportsProgress)
{
    const auto& [size, fill_mode, checkpoints] = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(size.file_size, fill_mode, checkpoints, size.period));

    const std::string report = write_capturing_report();

    std::string time_text;
    std::string progress;
    ASSERT_TRUE(split_report(report, time_text, progress));
    EXPECT_TRUE(looks_like_time_text(time_text)) << time_text;
    EXPECT_EQ(progress, size.progress);

    const std::string expected = expected_file(size.file_size, choice_of(fill_mode, checkpoints, size.period));
    const std::string written = file_contents();
    ASSERT_EQ(written.size(), expected.size());
    // ASSERT stops at the first differing byte and reports its offset, rather than flooding the
    // output with one failure per byte.
    for (std::size_t offset = 0; offset < expected.size(); ++offset)
        ASSERT_EQ(written[offset], expected[offset]) << "offset " << offset;
    expect_released();
}

std::string size_case_name(const ::testing::TestParamInfo<WriteLoopFileTest::ParamType>& info)
{
    const auto& [size, fill_mode, checkpoints] = info.param;
    // Indexed by the fill_mode value itself, so the FILL_ constants must be 1 to 3 in this order.
    const char* const modes[] = {"", "Zero", "Alphabet", "Char"};
    return "Size" + std::to_string(size.file_size) + modes[fill_mode] +
           (checkpoints ? "WithCheckpoints" : "WithoutCheckpoints");
}

INSTANTIATE_TEST_SUITE_P(FillModes, WriteLoopFileTest,
                         ::testing::Combine(::testing::ValuesIn(size_cases),
                                            ::testing::Values(format::FILL_ZERO, format::FILL_ALPHABET, format::FILL_CHAR),
                                            ::testing::Bool()),
                         size_case_name);

TEST_F(WriteLoopTest, BannerShowsTheLocalTimeOfTheStart)
{
    ASSERT_NO_FATAL_FAILURE(prepare(0, format::FILL_ZERO, true, 10));
    const std::time_t before = std::time(nullptr);
    const std::string report = write_capturing_report();
    const std::time_t after = std::time(nullptr);

    std::string time_text;
    std::string rest;
    ASSERT_TRUE(split_report(report, time_text, rest));
    bool matches = false;
    // The second may tick during the run, so every second between before and after is accepted.
    for (std::time_t moment = before; moment <= after; ++moment)
        matches = matches || time_text == local_time_text(moment);
    EXPECT_TRUE(matches) << time_text << " vs " << local_time_text(before);
    EXPECT_EQ(rest, "");
    EXPECT_EQ(file_contents(), "");
    expect_released();
}

// Lowers the file-size limit of this process, so that a write past it fails
// (or stops short) the way a full volume makes it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
        // Ignoring SIGXFSZ means that a write past the limit returns an error instead of ending
        // the process.
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        // Puts back both the limit and the handler. Copying is deleted so that this restore runs
        // only once.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*saved_handler_)(int) = SIG_DFL;
};

TEST_F(WriteLoopTest, FailedWriteStopsWithTheTotalSoFar)
{
    const struct {
        rlim_t limit;
        std::uint64_t file_size;
        const char* after_banner;
    } cases[] = {
        {2000000, 2500000, "\rwrote    1,000,000\rwrote    2,000,000\n\nWrite error at 2000000 bytes"},
        // The third write stops short; the next one fails at once.
        {2500000, 3000000,
         "\rwrote    1,000,000\rwrote    2,000,000\rwrote    2,500,000\n\nWrite error at 2500000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "limit " << c.limit);
        ASSERT_NO_FATAL_FAILURE(prepare(c.file_size, format::FILL_CHAR, true, 10000));
        std::string report;
        {
            // The inner scope restores the limit before the checks read the file and the next case
            // runs prepare().
            FileSizeLimit limit(c.limit);
            report = write_capturing_report();
        }
        std::string time_text;
        std::string rest;
        ASSERT_TRUE(split_report(report, time_text, rest));
        EXPECT_EQ(rest, c.after_banner);
        const std::string expected = expected_file(c.file_size, choice_of(format::FILL_CHAR, true, 10000));
        // Compared as a whole rather than with EXPECT_EQ, so a mismatch does not print megabytes.
        // Only the first limit bytes can have reached the file.
        EXPECT_TRUE(file_contents() == expected.substr(0, c.limit)) << "partial file differs";
        expect_released();
    }
}

} // namespace
