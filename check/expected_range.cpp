/*
 * Gives the expected bytes of any stretch up to a section long. Within one section it points into
 * the builder's section; across two it copies both parts into joined_.
 */
#include "check/expected_range.h"

#include <algorithm>
#include <cstring>

namespace check {

bool ExpectedRange::begin(const format::FileLayout& layout)
{
    layout_ = layout;
    joined_ = util::Pages(std::max<std::size_t>(layout.section_size, 1));
    return joined_.allocated() && (layout.section_size == 0 || sections_.begin(layout));
}

const char* ExpectedRange::at(std::uint64_t offset, std::uint32_t length)
{
    const std::uint32_t size = layout_.section_size;
    if (size == 0 || length > size || offset > layout_.file_size || layout_.file_size - offset < length)
        return nullptr;
    const std::uint64_t k = offset / size;
    const auto within = static_cast<std::uint32_t>(offset % size);
    const char* first = sections_.section(k);
    const std::uint32_t first_part = std::min(length, format::section_length(layout_, k) - within);
    if (first_part == length)
        return first + within;
    // The first part is copied before section(k + 1) is made, because each section() call may
    // replace the bytes of the one before.
    std::memcpy(joined_.data(), first + within, first_part);
    std::memcpy(joined_.data() + first_part, sections_.section(k + 1), length - first_part);
    return joined_.data();
}

} // namespace check
