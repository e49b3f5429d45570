#include "check/expected_sections.h"

#include <algorithm>

#include "platform/platform.h"

namespace check {

bool begin_expected_sections(const format::FileLayout& layout, ExpectedSections& sections)
{
    const std::size_t bytes = format::section_buffer_bytes(layout);
    // Fresh pages are zero, as the builder wants them.
    void* pages = platform::allocate_pages(bytes);
    if (pages == nullptr)
        return false;
    sections.builder = format::make_section_builder(layout, static_cast<char*>(pages), bytes);
    sections.buffer_bytes = bytes;
    return true;
}

const char* expected_section(ExpectedSections& sections, std::uint64_t k)
{
    return format::build_section(sections.builder, k);
}

void end_expected_sections(ExpectedSections& sections)
{
    if (sections.builder.buffer == nullptr)
        return;
    platform::release_pages(sections.builder.buffer, sections.buffer_bytes);
    sections.builder.buffer = nullptr;
    sections.buffer_bytes = 0;
}

std::uint64_t differing_bytes(const char* expected, const unsigned char* found, std::size_t count)
{
    // Counted in stretches whose count fits a byte lane, which the compiler
    // turns into vector compares: the inference counts every sample against
    // every candidate reading.
    constexpr std::size_t STRETCH = 255;
    std::uint64_t differing = 0;
    for (std::size_t start = 0; start < count; start += STRETCH) {
        const std::size_t end = std::min(count, start + STRETCH);
        unsigned char stretch = 0;
        for (std::size_t i = start; i < end; ++i)
            stretch += static_cast<unsigned char>(static_cast<unsigned char>(expected[i]) != found[i]);
        differing += stretch;
    }
    return differing;
}

std::size_t first_difference(const char* expected, const unsigned char* found, std::size_t count)
{
    std::size_t i = 0;
    while (i < count && static_cast<unsigned char>(expected[i]) == found[i])
        ++i;
    return i;
}

} // namespace check
