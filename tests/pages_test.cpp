// Pages from the platform: zeroed and writable to their last byte, and the
// buffers that reads past the page cache fill start at a huge page, so that
// a read reaches the disk as one request rather than one per few hundred
// scattered pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;

struct PagesCase {
    std::size_t length;
    bool at_huge_page;
};

class PageLengths : public testing::TestWithParam<PagesCase> {};

TEST_P(PageLengths, AreZeroWritableAndPlacedForTheDisk)
{
    const PagesCase& wanted = GetParam();
    auto* const pages = static_cast<unsigned char*>(platform::allocate_pages(wanted.length));
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(std::all_of(pages, pages + wanted.length, [](unsigned char byte) { return byte == 0; }));
    std::fill(pages, pages + wanted.length, 0xA5);
    if (wanted.at_huge_page) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages) % HUGE_PAGE, 0u);
    }
    platform::release_pages(pages, wanted.length);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageLengths,
                         testing::Values(PagesCase{1, false}, PagesCase{4096, false}, PagesCase{1000001, false},
                                         PagesCase{HUGE_PAGE, true}, PagesCase{HUGE_PAGE * 18 + 1000001, true},
                                         PagesCase{HUGE_PAGE * 3 + 1, true}));

} // namespace
