// The alphabet fill's sections, from the window of letters where the buffer
// has room for it.
#include "generate/letters.h"
#include "generate/section_builder.h"
#include "generate/section_fills.h"

namespace format {

namespace {

// Sections start at one of the first 52 periods of the window.
constexpr std::uint64_t LAST_START_PERIOD = LETTERS_IN_CYCLE - 1;

// The window of the default period adds half a section; longer periods,
// which only the user can choose, fill every section anew.
constexpr std::uint32_t LONGEST_WINDOW_PERIOD = DEFAULT_LETTER_PERIOD;

bool window_fits(const FileLayout& layout, std::size_t buffer_length)
{
    return layout.letter_period <= LONGEST_WINDOW_PERIOD &&
           letter_window_bytes(layout.letter_period) + section_room(layout.section_size) <= buffer_length;
}

void restore_letter_window(const SectionBuilder& builder)
{
    const std::uint64_t period = builder.layout.letter_period;
    const auto offset = static_cast<std::uint64_t>(builder.last_start - builder.buffer);
    for (std::uint64_t i = 0; i < builder.overwritten; ++i)
        builder.last_start[i] = numbered_letter((offset + i) / period);
}

} // namespace

std::uint64_t letter_window_bytes(std::uint32_t period)
{
    return period <= LONGEST_WINDOW_PERIOD ? LAST_START_PERIOD * period : 0;
}

void prepare_letter_window(SectionBuilder& builder)
{
    const FileLayout& layout = builder.layout;
    if (!window_fits(layout, builder.buffer_length))
        return;
    lay_letters(builder.buffer, letter_window_bytes(layout.letter_period) + section_room(layout.section_size),
                layout.letter_period, 'A');
    builder.letter_window = true;
}

char* lay_alphabet(SectionBuilder& builder, const SectionRequest& section)
{
    const std::uint64_t period = builder.layout.letter_period;
    if (!builder.letter_window) {
        lay_letters(builder.buffer, section.length, period, section.first_letter);
        return builder.buffer;
    }
    restore_letter_window(builder);
    return builder.buffer + letter_number(section.first_letter) * period;
}

} // namespace format
