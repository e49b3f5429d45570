// The fills of one byte value: zeros, and a chosen byte.
#include <algorithm>
#include <cstring>

#include "generate/section_builder.h"
#include "generate/section_fills.h"

namespace format {

char* lay_zeros(SectionBuilder& builder, const SectionRequest&)
{
    // The buffer was zero when it was handed over; only checkpoints have
    // been written over it since.
    std::memset(builder.buffer, 0, builder.overwritten);
    return builder.buffer;
}

char* lay_fill_byte(SectionBuilder& builder, const SectionRequest& section)
{
    const auto byte = static_cast<int>(builder.layout.fill_byte);
    // Only checkpoints are ever written over the fill byte: restoring them,
    // and filling what no earlier section reached, restores the section.
    std::memset(builder.buffer, byte, std::min(builder.overwritten, builder.filled));
    if (section.length > builder.filled) {
        std::memset(builder.buffer + builder.filled, byte, section.length - builder.filled);
        builder.filled = section.length;
    }
    return builder.buffer;
}

} // namespace format
