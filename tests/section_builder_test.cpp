#include "generate/section_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "generate/file_layout.h"
#include "tests/support/expected_file.h"

using namespace format;

namespace {

constexpr char FILL_BYTE = '*';
constexpr std::uint64_t RANDOM_TAG = 0x0123456789abcdef;
constexpr char GUARD = '#';
constexpr std::size_t GUARD_BYTES = 64;

FillChoice choice_of(const format::FileLayout& layout)
{
    switch (layout.fill_mode) {
    case format::FILL_ALPHABET:
        return {FillKind::alphabet, layout.letter_period, 0, layout.checkpoints};
    case format::FILL_CHAR:
        return {FillKind::character, 0, layout.fill_byte, layout.checkpoints};
    case format::FILL_RANDOM:
        return {FillKind::random, 0, 0, layout.checkpoints, layout.tag, layout.set_size};
    default:
        return {FillKind::zero, 0, 0, layout.checkpoints};
    }
}

struct BuilderCase {
    format::FillMode fill_mode;
    bool checkpoints;
    std::uint32_t section_size;
    std::uint64_t file_size;
    // The buffer is sized for this period, as the writer's is when size
    // negotiation allocates it; the user may then choose `period`.
    std::uint32_t period_at_allocation;
    std::uint32_t period;
    friend void PrintTo(const BuilderCase& c, std::ostream* out)
    {
        *out << "mode " << c.fill_mode << ", " << c.file_size << " bytes, period " << c.period;
    }
};

class SectionBuilderTest : public ::testing::TestWithParam<BuilderCase> {
protected:
    void SetUp() override
    {
        const BuilderCase& c = GetParam();
        layout_.fill_mode = c.fill_mode;
        layout_.letter_period = c.period;
        layout_.fill_byte = FILL_BYTE;
        layout_.checkpoints = c.checkpoints;
        layout_.section_size = c.section_size;
        layout_.file_size = c.file_size;
        layout_.tag = RANDOM_TAG;
        layout_.set_size = c.file_size;
        format::FileLayout at_allocation = layout_;
        at_allocation.letter_period = c.period_at_allocation;
        buffer_length_ = format::section_buffer_bytes(at_allocation);
        // Zero as fresh pages are, with a guard past the end.
        buffer_.assign(buffer_length_, '\0');
        buffer_.insert(buffer_.end(), GUARD_BYTES, GUARD);
    }

    ::testing::AssertionResult section_is_right(const char* bytes, std::uint64_t k) const
    {
        const std::string expected = expected_section(layout_.file_size, layout_.section_size, choice_of(layout_), k);
        const std::string actual(bytes, format::section_length(layout_, k));
        if (std::string(buffer_.end() - GUARD_BYTES, buffer_.end()) != std::string(GUARD_BYTES, GUARD))
            return ::testing::AssertionFailure() << "written past the buffer, section " << k;
        return same_bytes(actual, expected) << ", section " << k;
    }

    format::FileLayout layout_;
    std::vector<char> buffer_;
    std::size_t buffer_length_ = 0;
};

TEST_P(SectionBuilderTest, SectionsInAnyOrderHoldWhatTheFormatSays)
{
    const std::uint64_t count = format::section_count(layout_);
    std::vector<std::uint64_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937_64(16));
    // Each section again after another, and the last one twice in a row.
    order.insert(order.end(), {0, count - 1, count - 1, 0});

    format::SectionBuilder builder = format::make_section_builder(layout_, buffer_.data(), buffer_length_);
    for (std::uint64_t k : order)
        ASSERT_TRUE(section_is_right(format::build_section(builder, k), k));
}

// The writer's way: in order, the letter carried from each section to the
// next.
TEST_P(SectionBuilderTest, SectionsInOrderWithTheLetterCarriedHoldWhatTheFormatSays)
{
    format::SectionBuilder builder = format::make_section_builder(layout_, buffer_.data(), buffer_length_);
    char letter = 'A';
    for (std::uint64_t k = 0; k < format::section_count(layout_); ++k) {
        const std::uint32_t length = format::section_length(layout_, k);
        ASSERT_TRUE(section_is_right(format::build_section_at(builder, k, length, letter), k));
        letter = format::letter_after_section(layout_, letter, length);
    }
}

std::string builder_case_name(const ::testing::TestParamInfo<BuilderCase>& info)
{
    const BuilderCase& c = info.param;
    const char* const modes[] = {"", "Zero", "Alphabet", "Char", "Random"};
    return std::string(modes[c.fill_mode]) + (c.checkpoints ? "WithCheckpoints" : "WithoutCheckpoints") +
           "Section" + std::to_string(c.section_size) + "File" + std::to_string(c.file_size) + "Period" +
           std::to_string(c.period_at_allocation) + "Then" + std::to_string(c.period);
}

// Sixty sections pass every start of a 52-letter cycle, and the file's end
// leaves a short last section.
INSTANTIATE_TEST_SUITE_P(
    FillModes, SectionBuilderTest,
    ::testing::Values(BuilderCase{format::FILL_ALPHABET, true, 1000000, 60500000, 10000, 10000},
                      BuilderCase{format::FILL_ALPHABET, true, 1000000, 60000007, 10000, 1},
                      BuilderCase{format::FILL_ALPHABET, true, 1000000, 53000005, 10000, 7},
                      // Periods that do not divide the section: the phase
                      // restarts with every section.
                      BuilderCase{format::FILL_ALPHABET, true, 1000000, 60000000, 10000, 9999},
                      BuilderCase{format::FILL_ALPHABET, false, 1000000, 53000013, 10000, 333},
                      BuilderCase{format::FILL_ALPHABET, true, 10000, 10000, 100, 7},
                      // Periods whose runs are laid one by one, and those
                      // laid a cycle at a time, without the window.
                      BuilderCase{format::FILL_ALPHABET, true, 1000000, 5500000, 1, 511},
                      BuilderCase{format::FILL_ALPHABET, true, 1000000, 5500000, 1, 512},
                      BuilderCase{format::FILL_ALPHABET, true, 1000000, 5500000, 1, 53},
                      // A period longer than the buffer was made for, or
                      // than the section: every section is filled anew.
                      BuilderCase{format::FILL_ALPHABET, true, 1000000, 5500000, 10000, 10001},
                      BuilderCase{format::FILL_ALPHABET, true, 1000000, 5500000, 10000, 1000001},
                      BuilderCase{format::FILL_ALPHABET, true, 1000000, 5500000, 10000, 4294967295},
                      BuilderCase{format::FILL_ALPHABET, true, 65536, 65536, 100, 100},
                      BuilderCase{format::FILL_ALPHABET, true, 5, 5, 10, 10},
                      BuilderCase{FILL_ALPHABET, true, 5, 5, 10, 1},
                      BuilderCase{format::FILL_CHAR, true, 1000000, 3000005, 10000, 10000},
                      BuilderCase{format::FILL_CHAR, false, 1000000, 3000005, 10000, 10000},
                      BuilderCase{format::FILL_CHAR, true, 7, 7, 10, 10},
                      BuilderCase{format::FILL_CHAR, true, 1000000, 1000001, 10000, 10000},
                      BuilderCase{format::FILL_ZERO, true, 1000000, 3000005, 10000, 10000},
                      BuilderCase{format::FILL_ZERO, true, 1000000, 1000001, 10000, 10000},
                      BuilderCase{format::FILL_ZERO, false, 1000000, 2000000, 10000, 10000},
                      // Sections at every step of 64 inside a block, and a
                      // short last one.
                      BuilderCase{format::FILL_RANDOM, true, 1000000, 2500000, 10000, 10000},
                      BuilderCase{format::FILL_RANDOM, false, 1000000, 1000001, 10000, 10000},
                      BuilderCase{format::FILL_RANDOM, true, 999999, 999999, 5000, 5000},
                      BuilderCase{format::FILL_RANDOM, true, 513, 513, 10, 10}),
    builder_case_name);

// Far into a file of the largest size, where the section number has wrapped
// past 2^31 and the letter count past any 32-bit range.
TEST(SectionBuilderFarSectionsTest, AnySectionOfTheLargestFileIsRight)
{
    for (format::FillMode fill_mode : {format::FILL_ZERO, format::FILL_ALPHABET, format::FILL_CHAR, format::FILL_RANDOM}) {
        format::FileLayout layout;
        layout.fill_mode = fill_mode;
        layout.letter_period = 7;
        layout.fill_byte = FILL_BYTE;
        layout.file_size = UINT64_MAX;
        std::vector<char> buffer(format::section_buffer_bytes(layout), '\0');
        format::SectionBuilder builder = make_section_builder(layout, buffer.data(), buffer.size());
        const std::uint64_t last = format::section_count(layout) - 1;
        for (std::uint64_t k : {last, std::uint64_t{1} << 31, std::uint64_t{3} << 40, std::uint64_t{0}}) {
            SCOPED_TRACE(::testing::Message() << "mode " << fill_mode << ", section " << k);
            const std::string actual(format::build_section(builder, k), format::section_length(layout, k));
            ASSERT_TRUE(same_bytes(actual, expected_section(layout.file_size, layout.section_size,
                                                            choice_of(layout), k)));
        }
    }
}

} // namespace
