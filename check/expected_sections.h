// The bytes each section of a file should hold, made by the writer's own
// section builder from the file's layout, in pages of their own.
#pragma once

#include <cstdint>

#include "generate/section_builder.h"
#include "util/pages.h"

namespace check {

class ExpectedSections {
public:
    // Ready to make the sections of a file of `layout`, in any order; false
    // when there is no memory for them.
    bool begin(const format::FileLayout& layout);

    // Section k's bytes, section_length(layout, k) of them; valid until the
    // next call.
    const char* section(std::uint64_t k);

private:
    util::Pages pages_;
    format::SectionBuilder builder_;
};

} // namespace check
