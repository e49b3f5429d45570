#include "check/expected_sections.h"

namespace check {

bool ExpectedSections::begin(const format::FileLayout& layout)
{
    // Fresh pages are zero, as the builder wants them.
    pages_ = util::Pages(format::section_buffer_bytes(layout));
    if (!pages_.allocated())
        return false;
    builder_ = format::make_section_builder(layout, pages_.data(), pages_.length());
    return true;
}

const char* ExpectedSections::section(std::uint64_t k)
{
    return format::build_section(builder_, k);
}

} // namespace check
