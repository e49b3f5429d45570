// The fills a file can have, each described once: its name where options
// and JSON state it, its words in reports and pictures, the settings it
// takes, how a section's bytes are laid, and what a checker looks at to
// find its settings in a file. Every program reads its fills from here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generate/file_layout.h"

namespace format {

struct SectionBuilder;

// The section a fill lays: its number and offset in the file, its length,
// and the letter its letters start with, for a fill of letters.
struct SectionRequest {
    std::uint64_t number = 0;
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    char first_letter = 'A';
};

// Where a checker finds a fill's settings in the bytes of a file.
enum class SettingsShown {
    // The fill has none.
    nowhere,
    // Its byte is the one most of the file holds.
    by_the_commonest_byte,
    // Its period is the distance between changes of letter.
    by_changes_of_letter,
    // Its blocks' marks name the run, the set and their place.
    by_block_marks,
};

struct Fill {
    FillMode mode;
    const char* name;
    // Of two fills that give a file the same bytes, a checker takes the one
    // of lower preference: zero before a character before letters.
    int preference;
    bool takes_fill_byte;
    bool takes_letter_period;
    // Its bytes follow from a tag, which a seed makes reproducible.
    bool takes_seed;
    // Writers never leave the checkpoints out of this fill.
    bool always_has_checkpoints;
    // Every byte but the checkpoints' holds one value: data a medium lost
    // to that value cannot be told from it. (Letters are so too when their
    // period spans the section.)
    bool one_value;
    // Every byte of a section is computed anew, at a cost in processor time
    // near that of writing it: worth laying while the section before is
    // written. The other fills touch few bytes or copy a pattern.
    bool costly_to_lay;
    SettingsShown settings_shown;
    // The fill and its settings in words: "alphabet fill, letter period
    // 10,000".
    std::string (*describe)(const FileLayout& layout);
    // Lays what a builder keeps laid for every section, once, when it is
    // made; null when the fill keeps nothing.
    void (*prepare)(SectionBuilder& builder);
    // Lays the fill of the section asked for in the builder's buffer, and
    // returns where the section starts there.
    char* (*lay)(SectionBuilder& builder, const SectionRequest& section);
};

// Every fill, in the order their names are listed.
std::span<const Fill> fills();
// Every fill, the preferred first.
std::vector<const Fill*> fills_by_preference();
const Fill& fill_of(FillMode mode);
// The fill of that name; null for a name that is none.
const Fill* fill_named(std::string_view name);
// All the names, for messages and usage texts: with ", " and " or " they
// read "zero, alphabet or char".
std::string fill_names(const char* between, const char* before_last);

// The layout's fill and its settings in words.
std::string describe_fill(const FileLayout& layout);
// "on" or "off" after "checkpoints ".
std::string describe_checkpoints(const FileLayout& layout);
// All of it: "alphabet fill, letter period 10,000, checkpoints on, sections
// of 1,000,000 bytes".
std::string describe_layout(const FileLayout& layout);

} // namespace format
