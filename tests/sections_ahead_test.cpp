// The writer's sections built ahead on a thread of their own: each the bytes
// the builder makes for it alone, in order, whatever the fill; a writing
// that stops early lets the builder go without waiting for the rest.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "generate/section_builder.h"
#include "util/pages.h"
#include "write/sections_ahead.h"

namespace {

struct AheadCase {
    const char* name;
    format::FileLayout layout;
};

format::FileLayout random_layout(std::uint64_t size)
{
    return {.fill_mode = format::FILL_RANDOM, .file_size = size, .tag = 0x0123456789abcdef};
}

// Section k as a builder of its own makes it.
std::string alone(const format::FileLayout& layout, std::uint64_t k)
{
    const util::Pages pages(format::section_buffer_bytes(layout));
    format::SectionBuilder builder = format::make_section_builder(layout, pages.data(), pages.length());
    return std::string(format::build_section(builder, k), format::section_length(layout, k));
}

class SectionsAheadOf : public testing::TestWithParam<AheadCase> {};

TEST_P(SectionsAheadOf, EverySectionAsItsBuilderMakesIt)
{
    const format::FileLayout& layout = GetParam().layout;
    const util::Pages pages(format::section_buffer_bytes(layout));
    format::SectionBuilder builder = format::make_section_builder(layout, pages.data(), pages.length());
    writer::SectionsAhead ahead(builder);
    for (std::uint64_t k = 0; k < format::section_count(layout); ++k) {
        const std::string got(ahead.next(k), format::section_length(layout, k));
        ASSERT_EQ(got, alone(layout, k)) << "section " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fills, SectionsAheadOf,
    testing::Values(AheadCase{"RandomOneSection", random_layout(999999)},
                    AheadCase{"RandomShortLast", random_layout(2500000)},
                    AheadCase{"RandomPastEveryBuffer", random_layout(21000001)},
                    AheadCase{"RandomNoCheckpoints", [] {
                                  format::FileLayout layout = random_layout(12345678);
                                  layout.checkpoints = false;
                                  return layout;
                              }()},
                    AheadCase{"Alphabet", {.fill_mode = format::FILL_ALPHABET, .file_size = 5000001}}),
    [](const testing::TestParamInfo<AheadCase>& info) { return std::string(info.param.name); });

// The writing ends early (a full volume, an interrupt): the builder, ahead
// and then waiting for a buffer, or still laying, is let go at once.
TEST(SectionsAhead, StopsWhereverTheWritingEnds)
{
    const format::FileLayout layout = random_layout(40000000);
    for (const std::uint64_t asked : {0, 1, 3, 4, 5, 9, 39}) {
        const util::Pages pages(format::section_buffer_bytes(layout));
        format::SectionBuilder builder = format::make_section_builder(layout, pages.data(), pages.length());
        {
            writer::SectionsAhead ahead(builder);
            for (std::uint64_t k = 0; k < asked; ++k)
                ASSERT_NE(ahead.next(k), nullptr);
        }
        SUCCEED() << asked << " sections asked for";
    }
}

} // namespace
