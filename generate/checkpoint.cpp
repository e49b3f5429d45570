/*
 * Formats one checkpoint record: the section number right-aligned in ten characters, " X ", the
 * section size, then two blanks.
 */
#include "generate/checkpoint.h"

#include <cinttypes>
#include <cstdio>

namespace format {

std::size_t write_checkpoint(char* buffer, std::int32_t section_number, std::uint32_t section_size)
{
    char number_text[16];
    // The number is made text first so that %10s pads it with spaces; a longer number runs past
    // the field.
    std::snprintf(number_text, sizeof number_text, "%" PRId32, section_number);
    int length = std::snprintf(buffer, CHECKPOINT_RECORD_MAX, "%10s X %" PRId32 "  ", number_text,
                               static_cast<std::int32_t>(section_size));
    return static_cast<std::size_t>(length);
}

} // namespace format
