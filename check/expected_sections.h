// The bytes each section of a file should hold, made by the writer's own
// section builder from the file's layout, in a buffer of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generate/section_builder.h"

namespace check {

struct ExpectedSections {
    format::SectionBuilder builder;
    std::size_t buffer_bytes = 0;
};

// Ready to make the sections of a file of `layout`, in any order; false
// when there is no memory for the buffer.
bool begin_expected_sections(const format::FileLayout& layout, ExpectedSections& sections);

// Section k's bytes, section_length(layout, k) of them.
const char* expected_section(ExpectedSections& sections, std::uint64_t k);

// Releases the buffer.
void end_expected_sections(ExpectedSections& sections);

// Comparisons of `count` bytes found in the file with those expected: how
// many differ, and where the first difference is (`count` when none).
std::uint64_t differing_bytes(const char* expected, const unsigned char* found, std::size_t count);
std::size_t first_difference(const char* expected, const unsigned char* found, std::size_t count);

} // namespace check
