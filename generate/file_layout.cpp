/*
 * Works out a file's sections and the alphabet fill's letters from the layout alone: how many
 * sections there are, how long each is, a letter period suited to short sections, and each
 * section's first letter found by arithmetic rather than by laying the sections before it.
 */
#include "generate/file_layout.h"

#include <algorithm>

namespace format {

SectionPlan sections_for(std::uint64_t file_size, std::uint32_t period)
{
    SectionPlan plan;
    // A file smaller than a section is one section of its own size, so an empty file gets section
    // size 0.
    plan.section_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(file_size, DEFAULT_SECTION_SIZE));
    plan.letter_period = letter_period_for_section(plan.section_size, period);
    return plan;
}

std::uint64_t sections_in(std::uint64_t file_size, std::uint32_t section_size)
{
    if (section_size == 0)
        return 0;
    // Rounded up without adding first: the size may be near 2^64.
    return file_size / section_size + (file_size % section_size != 0 ? 1 : 0);
}

std::uint64_t section_count(const FileLayout& layout)
{
    return sections_in(layout.file_size, layout.section_size);
}

std::uint32_t section_length(const FileLayout& layout, std::uint64_t k)
{
    if (layout.section_size == 0)
        return 0;
    // Example: 2,500,000 bytes in sections of 1,000,000 gives two full sections, section 2 of
    // 500,000 bytes and 0 from section 3 on; a size that divides evenly gives 0 for section
    // `full`.
    const std::uint64_t full = layout.file_size / layout.section_size;
    if (k < full)
        return layout.section_size;
    if (k == full)
        return static_cast<std::uint32_t>(layout.file_size % layout.section_size);
    return 0;
}

std::uint32_t letter_period_for_section(std::uint32_t section_size, std::uint32_t period)
{
    if (section_size >= DEFAULT_SECTION_SIZE)
        return period;
    // Each later rung overrides the one before: 200,000 bytes passes the 10000 and 100000 tests
    // and gets 1000, while exactly 10,000 matches no rung and keeps `period`.
    if (section_size < 10000)
        period = 10;
    if (section_size > 10000)
        period = 100;
    if (section_size > 100000)
        period = 1000;
    if (section_size > 500000)
        period = 5000;
    return period;
}

std::uint64_t letter_number(char letter)
{
    return static_cast<std::uint64_t>(letter >= 'a' ? letter - 'a' + 26 : letter - 'A');
}

char numbered_letter(std::uint64_t number)
{
    number %= LETTERS_IN_CYCLE;
    // Example: 53 wraps to 1, 'B'; 'c' is number 28.
    return static_cast<char>(number < 26 ? 'A' + number : 'a' + (number - 26));
}

char first_letter_of_section(const FileLayout& layout, std::uint64_t k)
{
    // The advance due at a section's end happens before the next section
    // starts, so a full section moves the letter on floor(S / p) times.
    // Reduced first, so the product cannot overflow.
    const std::uint64_t advances = layout.section_size / layout.letter_period;
    // Example: sections of 1,000,000 with period 10,000 advance 100 times, 100 % 52 = 48, so
    // section 2 starts at (2 * 48) % 52 = 44, 's'.
    return numbered_letter((k % LETTERS_IN_CYCLE) * (advances % LETTERS_IN_CYCLE));
}

char letter_after_section(const FileLayout& layout, char first, std::uint64_t length)
{
    // Only whole periods count: a part period at the section's end does not move the letter.
    return numbered_letter(letter_number(first) + length / layout.letter_period);
}

} // namespace format
