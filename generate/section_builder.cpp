#include "generate/section_builder.h"

#include <algorithm>
#include <cstring>

#include "generate/checkpoint.h"
#include "generate/fill.h"

namespace format {

namespace {

// Sections start at one of the first 52 periods of the window.
constexpr std::uint64_t LAST_START_PERIOD = 51;

// The window of the default period adds half a section; longer periods,
// which only the user can choose, fill every section anew.
constexpr std::uint32_t LONGEST_WINDOW_PERIOD = DEFAULT_LETTER_PERIOD;

// A checkpoint is formatted whole, with its terminator, even over a section
// shorter than itself.
std::uint64_t section_room(std::uint32_t section_size)
{
    return std::max<std::uint64_t>(std::uint64_t{section_size} + 1, CHECKPOINT_RECORD_MAX);
}

std::uint64_t window_reserve(std::uint32_t period)
{
    return period <= LONGEST_WINDOW_PERIOD ? LAST_START_PERIOD * period : 0;
}

bool window_fits(const FileLayout& layout, std::size_t buffer_length)
{
    return layout.letter_period <= LONGEST_WINDOW_PERIOD &&
           window_reserve(layout.letter_period) + section_room(layout.section_size) <= buffer_length;
}

void restore_letter_window(const SectionBuilder& builder)
{
    const std::uint64_t period = builder.layout.letter_period;
    const auto offset = static_cast<std::uint64_t>(builder.last_start - builder.buffer);
    for (std::uint64_t i = 0; i < builder.overwritten; ++i)
        builder.last_start[i] = numbered_letter((offset + i) / period);
}

char* fill_alphabet(SectionBuilder& builder, std::uint32_t length, char first_letter)
{
    const std::uint64_t period = builder.layout.letter_period;
    if (!builder.letter_window) {
        lay_letters(builder.buffer, length, period, first_letter);
        return builder.buffer;
    }
    restore_letter_window(builder);
    return builder.buffer + letter_number(first_letter) * period;
}

void fill_char(SectionBuilder& builder, std::uint32_t length)
{
    const auto byte = static_cast<int>(builder.layout.fill_byte);
    // Only checkpoints are ever written over the fill byte: restoring them,
    // and filling what no earlier section reached, restores the section.
    std::memset(builder.buffer, byte, std::min(builder.overwritten, builder.filled));
    if (length > builder.filled) {
        std::memset(builder.buffer + builder.filled, byte, length - builder.filled);
        builder.filled = length;
    }
}

} // namespace

std::size_t section_buffer_bytes(const FileLayout& layout)
{
    return static_cast<std::size_t>(window_reserve(layout.letter_period) + section_room(layout.section_size));
}

SectionBuilder make_section_builder(const FileLayout& layout, char* buffer, std::size_t buffer_length)
{
    SectionBuilder builder;
    builder.layout = layout;
    builder.buffer = buffer;
    builder.buffer_length = buffer_length;
    builder.last_start = buffer;
    if (layout.fill_mode == FILL_ALPHABET && window_fits(layout, buffer_length)) {
        lay_letters(buffer, window_reserve(layout.letter_period) + section_room(layout.section_size),
                    layout.letter_period, 'A');
        builder.letter_window = true;
    }
    return builder;
}

const char* build_section(SectionBuilder& builder, std::uint64_t k)
{
    return build_section_at(builder, k, section_length(builder.layout, k), first_letter_of_section(builder.layout, k));
}

const char* build_section_at(SectionBuilder& builder, std::uint64_t k, std::uint32_t length, char first_letter)
{
    char* start = builder.buffer;
    switch (builder.layout.fill_mode) {
    case FILL_ALPHABET:
        start = fill_alphabet(builder, length, first_letter);
        break;
    case FILL_CHAR:
        fill_char(builder, length);
        break;
    default:
        // The buffer was zero when it was handed over; only checkpoints
        // have been written over it since.
        std::memset(builder.buffer, 0, builder.overwritten);
        break;
    }
    builder.last_start = start;
    builder.overwritten = 0;
    if (builder.layout.checkpoints) {
        // Numbered as a signed 32-bit count: past 2^31 sections it wraps,
        // as it always has.
        const auto number = static_cast<std::int32_t>(static_cast<std::uint32_t>(k));
        builder.overwritten = write_checkpoint(start, number, builder.layout.section_size) + 1;
    }
    return start;
}

} // namespace format
