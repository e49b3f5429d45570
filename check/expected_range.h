// The bytes the file should hold at any offset, whole sections or not:
// what a stretch found out of place is held against.
#pragma once

#include <cstdint>

#include "check/expected_sections.h"
#include "util/pages.h"

namespace check {

class ExpectedRange {
public:
    // Ready for a file of `layout`; false when there is no memory.
    bool begin(const format::FileLayout& layout);

    // The bytes [offset, offset + length), at most a section's worth; null
    // when they reach past the file's end. Valid until the next call.
    const char* at(std::uint64_t offset, std::uint32_t length);

private:
    format::FileLayout layout_;
    ExpectedSections sections_;
    // Where a stretch across two sections is put together.
    util::Pages joined_;
};

} // namespace check
