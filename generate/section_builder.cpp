/*
 * Sets up a builder and lays each section through the fill named in the layout, by its entry in
 * the table of fills. The fill's lay says where the section starts. When checkpoints are on, a
 * checkpoint is then written over the section's head, and its size is kept so that the next lay
 * knows what to put back.
 */
#include "generate/section_builder.h"

#include <algorithm>

#include "generate/checkpoint.h"
#include "generate/fills.h"
#include "generate/section_fills.h"

namespace format {

std::uint64_t section_room(std::uint32_t section_size)
{
    // A 4096-byte section takes 4097 bytes, unless a checkpoint record is longer.
    return std::max<std::uint64_t>(std::uint64_t{section_size} + 1, CHECKPOINT_RECORD_MAX);
}

std::size_t section_buffer_bytes(const FileLayout& layout)
{
    return static_cast<std::size_t>(letter_window_bytes(layout.letter_period) + section_room(layout.section_size));
}

SectionBuilder make_section_builder(const FileLayout& layout, char* buffer, std::size_t buffer_length)
{
    SectionBuilder builder;
    builder.layout = layout;
    builder.buffer = buffer;
    builder.buffer_length = buffer_length;
    builder.last_start = buffer;
    // Fills without a prepare step leave the zeroed buffer as it was handed in.
    if (const auto prepare = fill_of(layout.fill_mode).prepare)
        prepare(builder);
    return builder;
}

const char* build_section(SectionBuilder& builder, std::uint64_t k)
{
    return build_section_at(builder, k, section_length(builder.layout, k), first_letter_of_section(builder.layout, k));
}

const char* build_section_at(SectionBuilder& builder, std::uint64_t k, std::uint32_t length, char first_letter)
{
    // The offset is k whole sections, so a short last section still starts where it would if it
    // were full.
    const SectionRequest section{k, k * builder.layout.section_size, length, first_letter};
    char* start = fill_of(builder.layout.fill_mode).lay(builder, section);
    builder.last_start = start;
    // Reset first, so that with checkpoints off the next lay has nothing to undo.
    builder.overwritten = 0;
    if (builder.layout.checkpoints) {
        // Numbered as a signed 32-bit count, which wraps past 2^31 sections:
        // files written so far carry those numbers.
        const auto number = static_cast<std::int32_t>(static_cast<std::uint32_t>(k));
        // The +1 counts the terminator that the record is formatted with.
        builder.overwritten = write_checkpoint(start, number, builder.layout.section_size) + 1;
    }
    return start;
}

} // namespace format
