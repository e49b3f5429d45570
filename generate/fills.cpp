/*
 * Holds the single table of fills and answers every question about them from it: lookups by mode
 * or name, the order a checker prefers them in, the names joined for messages, and a layout put in
 * words through its fill's describing function. Each row pairs a fill's flags and where its
 * settings show with the functions that describe it, prepare a builder and lay its sections.
 */
#include "generate/fills.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>

#include "generate/section_fills.h"
#include "text/number_text.h"

namespace format {

namespace {

std::string describe_zeros(const FileLayout&)
{
    return "zero fill";
}

std::string describe_letters(const FileLayout& layout)
{
    if (layout.letter_period == LONGER_THAN_ANY_SECTION)
        return "alphabet fill, letter period longer than a section";
    return "alphabet fill, letter period " + text::grouped(layout.letter_period);
}

std::string describe_fill_byte(const FileLayout& layout)
{
    std::string words = "character " + std::to_string(layout.fill_byte);
    // Only printable characters other than the blank are quoted: 65 reads "character 65 'A'", 32
    // just "character 32".
    if (layout.fill_byte > 0x20 && layout.fill_byte < 0x7f)
        words += std::string(" '") + static_cast<char>(layout.fill_byte) + "'";
    return words;
}

std::string describe_random(const FileLayout& layout)
{
    char tag[24];
    // Sixteen hex digits with leading zeros, so every tag is printed at the same width.
    std::snprintf(tag, sizeof tag, "%016" PRIx64, layout.tag);
    return std::string("random fill, tag ") + tag;
}

// Fields follow Fill's order; here only alphabet prepares a builder and always has checkpoints,
// only random takes a seed and is costly to lay, and zero and char are the one-value fills.
constexpr Fill FILLS[] = {
    {FILL_ZERO, "zero", 0, false, false, false, false, true, false, SettingsShown::nowhere, describe_zeros, nullptr,
     lay_zeros},
    {FILL_ALPHABET, "alphabet", 2, false, true, false, true, false, false, SettingsShown::by_changes_of_letter,
     describe_letters, prepare_letter_window, lay_alphabet},
    {FILL_CHAR, "char", 1, true, false, false, false, true, false, SettingsShown::by_the_commonest_byte,
     describe_fill_byte, nullptr, lay_fill_byte},
    {FILL_RANDOM, "random", 3, false, false, true, false, false, true, SettingsShown::by_block_marks, describe_random,
     nullptr, lay_random},
};

} // namespace

std::span<const Fill> fills()
{
    return FILLS;
}

std::vector<const Fill*> fills_by_preference()
{
    std::vector<const Fill*> preferred;
    for (const Fill& fill : FILLS)
        preferred.push_back(&fill);
    // Stable, so equal preferences keep table order; with preferences 0, 2, 1 and 3 the result is
    // zero, char, alphabet, random.
    std::stable_sort(preferred.begin(), preferred.end(),
                     [](const Fill* a, const Fill* b) { return a->preference < b->preference; });
    return preferred;
}

const Fill& fill_of(FillMode mode)
{
    const auto found = std::find_if(std::begin(FILLS), std::end(FILLS),
                                    [mode](const Fill& fill) { return fill.mode == mode; });
    // A mode is only ever one of the table's.
    return found != std::end(FILLS) ? *found : FILLS[0];
}

const Fill* fill_named(std::string_view name)
{
    // An exact, case-sensitive match against each table name in turn.
    for (const Fill& fill : FILLS)
        if (name == fill.name)
            return &fill;
    return nullptr;
}

std::string fill_names(const char* between, const char* before_last)
{
    std::string names;
    for (std::size_t i = 0; i < std::size(FILLS); ++i) {
        // Only the gap before the last name takes `before_last`: with ", " and " or " the table
        // reads "zero, alphabet, char or random".
        if (i > 0)
            names += i + 1 == std::size(FILLS) ? before_last : between;
        names += FILLS[i].name;
    }
    return names;
}

std::string describe_fill(const FileLayout& layout)
{
    return fill_of(layout.fill_mode).describe(layout);
}

std::string describe_checkpoints(const FileLayout& layout)
{
    return layout.checkpoints ? "checkpoints on" : "checkpoints off";
}

std::string describe_layout(const FileLayout& layout)
{
    return describe_fill(layout) + ", " + describe_checkpoints(layout) + ", sections of " +
           text::byte_count(layout.section_size);
}

} // namespace format
