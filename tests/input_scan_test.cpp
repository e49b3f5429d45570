/*
 * Tests the interactive scanners `scan_word`, `scan_integer` and `leading_integer` on input held
 * in a string. `StringSource` serves the bytes and tracks how far reading got, so each case checks
 * both the result and exactly what input remains, including any byte a scanner reads and puts
 * back. Word cases cover whitespace skipping, NUL and high bytes inside words, truncation to the
 * buffer and termination. Integer cases cover signs, leading zeros, stopping at the first
 * non-digit, failure that leaves the value untouched, and clamping to the range on overflow.
 */
#include "dialogue/input_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

using namespace std::string_literals;

// Typed input held in a string, NUL bytes included, that tells what is
// left unread.
class StringSource final : public interactive::ByteSource {
public:
    explicit StringSource(std::string text) : text_(std::move(text)) {}

    // Returns −1 at the end and otherwise the byte as 0 to 255, so a 0xFF byte is never mistaken
    // for the end.
    int read_byte() override
    {
        if (position_ == text_.size())
            return -1;
        return static_cast<unsigned char>(text_[position_++]);
    }

    // Fails the test if nothing was read or the byte put back differs from the last one read, so a
    // scanner can only push back what it took.
    void unread_byte(int byte) override
    {
        ASSERT_GT(position_, 0u) << "nothing to put back";
        --position_;
        EXPECT_EQ(byte, static_cast<unsigned char>(text_[position_])) << "put back a byte that was not read";
    }

    std::string unread() const { return text_.substr(position_); }

private:
    std::string text_;
    std::size_t position_ = 0;
};

TEST(ScanWord, ReadsOneWord)
{
    // `size` counts the terminating NUL, so a buffer of 20 holds at most 19 bytes. For "ab" with
    // 2, only "a" fits and "b" is left unread.
    const struct {
        std::string input;
        std::size_t size;
        interactive::ScanResult result;
        std::string word;
        std::string unread;
    } cases[] = {
        {"hello world", 20, interactive::ScanResult::value, "hello", " world"},
        {"  \n\n\t\r\v\f word\nnext", 20, interactive::ScanResult::value, "word", "\nnext"},
        {"last", 20, interactive::ScanResult::value, "last", ""},
        {"abcdefghijklmnopqrstuvwxyz rest", 20, interactive::ScanResult::value, "abcdefghijklmnopqrs", "tuvwxyz rest"},
        {"abcdefghijklmnopqrs rest", 20, interactive::ScanResult::value, "abcdefghijklmnopqrs", " rest"},
        {"ab", 2, interactive::ScanResult::value, "a", "b"},
        {"\xc3\xa9t\xc3\xa9\xa0x y", 20, interactive::ScanResult::value, "\xc3\xa9t\xc3\xa9\xa0x", " y"},
        {"a\0b c"s, 20, interactive::ScanResult::value, "a\0b"s, " c"},
        {"", 20, interactive::ScanResult::end_of_input, "", ""},
        {"  \n\n \t", 20, interactive::ScanResult::end_of_input, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "input \"" << c.input << "\", buffer of " << c.size);
        StringSource source(c.input);
        // One byte beyond `size` holds a '#' sentinel, which must survive the scan.
        std::string buffer(c.size + 1, '#');
        EXPECT_EQ(interactive::scan_word(source, buffer.data(), c.size), c.result);
        if (c.result == interactive::ScanResult::value) {
            // The word must be followed by its terminating NUL.
            EXPECT_EQ(buffer.substr(0, c.word.size() + 1), c.word + '\0');
            EXPECT_EQ(buffer[c.size], '#') << "written past the buffer";
        }
        EXPECT_EQ(source.unread(), c.unread);
    }
}

// A sentinel put in the output before each scan, to show whether the scanner wrote a value.
constexpr std::int64_t UNTOUCHED = 777;

struct IntegerCase {
    std::string input;
    interactive::ScanResult result;
    std::int64_t value;
    std::string unread;
};

void expect_scan(const IntegerCase& c, std::int64_t minimum, std::int64_t maximum)
{
    SCOPED_TRACE(::testing::Message() << "input \"" << c.input << "\"");
    StringSource source(c.input);
    std::int64_t value = UNTOUCHED;
    EXPECT_EQ(interactive::scan_integer(source, minimum, maximum, value), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(source.unread(), c.unread);
}

TEST(ScanInteger, ReadsSignedDecimalNumbers)
{
    // Digits are read up to the first non-digit, which stays unread: "1,000,000" gives 1 and
    // leaves ",000,000".
    const IntegerCase cases[] = {
        {"42", interactive::ScanResult::value, 42, ""},
        {"  \n\n\t -17 x", interactive::ScanResult::value, -17, " x"},
        {"+5\n", interactive::ScanResult::value, 5, "\n"},
        {"-0", interactive::ScanResult::value, 0, ""},
        {"-1", interactive::ScanResult::value, -1, ""},
        {"000000000000000000000000000042", interactive::ScanResult::value, 42, ""},
        {"1,000,000", interactive::ScanResult::value, 1, ",000,000"},
        {"12abc", interactive::ScanResult::value, 12, "abc"},
        {"7\xb2", interactive::ScanResult::value, 7, "\xb2"},
        {"9\0"s, interactive::ScanResult::value, 9, "\0"s},
    };
    for (const auto& c : cases)
        expect_scan(c, INT64_MIN, INT64_MAX);
}

TEST(ScanInteger, NoNumberLeavesTheValueAndTheInput)
{
    // Leading whitespace is consumed even on failure. A sign with no digit after it is consumed
    // too, so "- 5" leaves " 5" and "-" leaves nothing.
    const IntegerCase cases[] = {
        {"abc", interactive::ScanResult::not_a_number, UNTOUCHED, "abc"},
        {"  \nx1", interactive::ScanResult::not_a_number, UNTOUCHED, "x1"},
        {"\0 5"s, interactive::ScanResult::not_a_number, UNTOUCHED, "\0 5"s},
        {"\xb2", interactive::ScanResult::not_a_number, UNTOUCHED, "\xb2"},
        {"- 5", interactive::ScanResult::not_a_number, UNTOUCHED, " 5"},
        {"+x", interactive::ScanResult::not_a_number, UNTOUCHED, "x"},
        {"-", interactive::ScanResult::not_a_number, UNTOUCHED, ""},
        {"", interactive::ScanResult::end_of_input, UNTOUCHED, ""},
        {" \n\n\t", interactive::ScanResult::end_of_input, UNTOUCHED, ""},
    };
    for (const auto& c : cases)
        expect_scan(c, INT64_MIN, INT64_MAX);
}

TEST(ScanInteger, OverflowHoldsAtTheBoundsOfTheRange)
{
    // An out-of-range number clamps to `maximum` or `minimum` and all its digits are still
    // consumed. For example, "2147483648" with the 32-bit range gives `INT32_MAX` and leaves "".
    const struct {
        std::int64_t minimum;
        std::int64_t maximum;
        IntegerCase c;
    } cases[] = {
        {INT64_MIN, INT64_MAX, {"9223372036854775807", interactive::ScanResult::value, INT64_MAX, ""}},
        {INT64_MIN, INT64_MAX, {"9223372036854775808", interactive::ScanResult::value, INT64_MAX, ""}},
        {INT64_MIN, INT64_MAX, {"99999999999999999999 ", interactive::ScanResult::value, INT64_MAX, " "}},
        {INT64_MIN, INT64_MAX, {"184467440737095516150", interactive::ScanResult::value, INT64_MAX, ""}},
        {INT64_MIN, INT64_MAX, {"-9223372036854775808", interactive::ScanResult::value, INT64_MIN, ""}},
        {INT64_MIN, INT64_MAX, {"-9223372036854775809", interactive::ScanResult::value, INT64_MIN, ""}},
        {INT64_MIN, INT64_MAX, {"-99999999999999999999x", interactive::ScanResult::value, INT64_MIN, "x"}},
        {INT32_MIN, INT32_MAX, {"2147483647", interactive::ScanResult::value, INT32_MAX, ""}},
        {INT32_MIN, INT32_MAX, {"2147483648", interactive::ScanResult::value, INT32_MAX, ""}},
        {INT32_MIN, INT32_MAX, {"4294967295", interactive::ScanResult::value, INT32_MAX, ""}},
        {INT32_MIN, INT32_MAX, {"99999999999999999999", interactive::ScanResult::value, INT32_MAX, ""}},
        {INT32_MIN, INT32_MAX, {"-2147483648", interactive::ScanResult::value, INT32_MIN, ""}},
        {INT32_MIN, INT32_MAX, {"-2147483649", interactive::ScanResult::value, INT32_MIN, ""}},
        {INT32_MIN, INT32_MAX, {"-99999999999999999999", interactive::ScanResult::value, INT32_MIN, ""}},
    };
    for (const auto& c : cases)
        expect_scan(c.c, c.minimum, c.maximum);
}

TEST(LeadingInteger, ReadsTheNumberAtTheStart)
{
    // Text with no number gives 0; the value is clamped to the 32-bit range, and a leading blank
    // is allowed.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"300", 300},
        {"-1", -1},
        {"+7", 7},
        {" 65", 65},
        {"65x", 65},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(interactive::leading_integer(c.text), c.value) << "text \"" << c.text << "\"";
}

} // namespace
