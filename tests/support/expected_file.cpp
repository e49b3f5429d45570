/*
 * Builds, byte for byte, the file the writer is expected to make. Each section is filled as its
 * FillChoice asks: one repeated byte, the random model at the section's file offset, or letters
 * advancing every period. A checkpoint record is then laid over the section's head. expected_file
 * joins the sections until the file size is reached. same_bytes compares a real file with the
 * model and, on a difference, reports both sizes and up to 24 visible bytes of each side from the
 * first differing offset.
 */
#include "tests/support/expected_file.h"

#include <algorithm>
#include <cstdio>

#include "tests/support/random_fill_model.h"

namespace {

constexpr std::uint64_t SECTION_SIZE = 1000000;
constexpr std::uint64_t LETTERS = 52;

char letter(std::uint64_t index)
{
    return static_cast<char>(index < 26 ? 'A' + index : 'a' + (index - 26));
}

// The checkpoint with its terminating zero byte. The section number is the
// writer's signed 32-bit count, which wraps past 2^31 sections.
std::string checkpoint(std::uint64_t section_number, std::uint64_t section_size)
{
    // The number is cut to 32 bits and read as signed, so section 2^31 prints as -2147483648.
    const auto number = static_cast<std::int32_t>(static_cast<std::uint32_t>(section_number));
    char text[64];
    // %10s right-aligns the number in ten columns, and the +1 keeps the zero byte that snprintf
    // writes after the text.
    const int length = std::snprintf(text, sizeof text, "%10s X %llu  ", std::to_string(number).c_str(),
                                     static_cast<unsigned long long>(section_size));
    return std::string(text, static_cast<std::size_t>(length) + 1);
}

std::string visible(const std::string& bytes, std::size_t from)
{
    std::string shown;
    for (std::size_t i = from; i < std::min(bytes.size(), from + 24); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char text[8];
        // Printable ASCII is shown as is, and any other byte as \xNN, so the report stays on one
        // readable line.
        std::snprintf(text, sizeof text, byte >= 32 && byte < 127 ? "%c" : "\\x%02x", byte);
        shown += text;
    }
    return shown;
}

} // namespace

FillChoice set_part_choice(std::uint64_t tag, std::uint64_t set_size, std::uint32_t number, std::uint64_t start)
{
    FillChoice choice{FillKind::random, 0, 0, true, tag, set_size};
    choice.file_number = number;
    choice.file_start = start;
    return choice;
}

std::uint64_t writer_section_size(std::uint64_t file_size)
{
    // A file under a million bytes is one section of its own length; larger files use sections of
    // a million, and the last may be shorter.
    return std::min(file_size, SECTION_SIZE);
}

std::string expected_section(std::uint64_t file_size, std::uint64_t section_size, const FillChoice& choice,
                             std::uint64_t k)
{
    const std::uint64_t start = k * section_size;
    if (section_size == 0 || start >= file_size)
        return {};
    // Only the last section can be shorter than section_size.
    const std::uint64_t length = std::min(section_size, file_size - start);
    std::string bytes(length, '\0');
    if (choice.kind == FillKind::character)
        std::fill_n(bytes.begin(), length, static_cast<char>(choice.byte));
    if (choice.kind == FillKind::random)
        bytes = model_random_bytes({choice.tag, choice.set_size, choice.file_number, choice.file_start}, start, length);
    if (choice.kind == FillKind::alphabet) {
        // The letter advances at every non-zero multiple of the period within
        // a section, and once more at its end, where the next section takes
        // it up: every full section before this one moved it on
        // floor(section_size / period) times.
        const std::uint64_t period = choice.letter_period;
        // Example: with sections of 1,000,000 and a period of 10,000, each section moves the
        // letter 100 times, and 100 % 52 = 48. Section 2 therefore starts at (2 × 48) % 52 = 44,
        // the letter 's'.
        const std::uint64_t first = (k % LETTERS) * ((section_size / period) % LETTERS);
        for (std::uint64_t i = 0; i < length; ++i)
            bytes[i] = letter((first + i / period) % LETTERS);
    }
    if (choice.checkpoints) {
        // The whole record is formatted over the section's head; a section
        // shorter than the record keeps only its leading bytes.
        const std::string head = checkpoint(k, section_size);
        std::copy_n(head.begin(), std::min<std::size_t>(head.size(), length), bytes.begin());
    }
    return bytes;
}

std::string expected_file(std::uint64_t file_size, std::uint64_t section_size, const FillChoice& choice)
{
    std::string file;
    file.reserve(file_size);
    // Each pass adds min(section_size, remaining) bytes, so the loop stops once the file size is
    // reached.
    for (std::uint64_t k = 0; file.size() < file_size; ++k)
        file += expected_section(file_size, section_size, choice, k);
    return file;
}

std::string expected_file(std::uint64_t file_size, const FillChoice& choice)
{
    return expected_file(file_size, writer_section_size(file_size), choice);
}

testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected)
{
    // The four-iterator mismatch stops at the end of the shorter string, so files that differ only
    // in length report the shorter one's size as the offset.
    const auto difference = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (difference.first == actual.end() && difference.second == expected.end())
        return testing::AssertionSuccess();
    const auto offset = static_cast<std::size_t>(difference.first - actual.begin());
    return testing::AssertionFailure() << "the file holds " << actual.size() << " bytes, " << expected.size()
                                       << " expected; first difference at offset " << offset << ":\n  actual   \""
                                       << visible(actual, offset) << "\"\n  expected \"" << visible(expected, offset)
                                       << "\"";
}
