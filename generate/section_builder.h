// Makes any section of a file ready in a buffer, in any order, from the
// file's layout alone, with no more work than the fill needs: the zero fill
// touches only the checkpoint's bytes; the character fill puts back only
// what the last checkpoint covered; the alphabet lays its letters once where
// the buffer has room for a window of them all, and otherwise fills every
// section anew.
//
// The window: every section's letters are a stretch of one endless pattern
// that starts with 'A', so a buffer holding that pattern for one cycle of 52
// periods and a section more already holds every section; each is built
// where its first letter stands, and only the checkpoint formatted over a
// section's head is undone before a later section can start near it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generate/file_layout.h"

namespace format {

struct SectionBuilder {
    FileLayout layout;
    char* buffer = nullptr;
    std::size_t buffer_length = 0;
    bool letter_window = false;
    // Where the last section started, and how many bytes there its
    // checkpoint wrote over the fill.
    char* last_start = nullptr;
    std::size_t overwritten = 0;
    // Character fill: how many leading bytes hold the fill byte, the
    // `overwritten` ones aside.
    std::size_t filled = 0;
};

// The bytes a buffer needs for `layout`: a section and the byte past it,
// never less than a whole checkpoint record, and room for the letter window
// of its period (0 extra bytes for periods too long to be worth it). The
// pages past the section cost nothing unless the window uses them.
std::size_t section_buffer_bytes(const FileLayout& layout);

// Ready to build the sections of `layout` in `buffer`, which must hold at
// least a section and the byte past it, never less than a checkpoint
// record, and be zero as fresh pages are. The window is used when the
// buffer has room for it: a buffer sized for one period may be handed a
// layout of another.
SectionBuilder make_section_builder(const FileLayout& layout, char* buffer, std::size_t buffer_length);

// Section k's bytes, section_length(layout, k) of them, its checkpoint over
// its head when checkpoints are on. Valid until the next build.
const char* build_section(SectionBuilder& builder, std::uint64_t k);

// Section k as `length` bytes whose letters start with `first_letter`: for
// a writer that carries the letter on from the sections it wrote.
const char* build_section_at(SectionBuilder& builder, std::uint64_t k, std::uint32_t length, char first_letter);

// A section holds at least this many bytes of buffer: its own and the byte
// past it, and never less than a whole checkpoint record, which is
// formatted whole, terminator and all, even over a shorter section.
std::uint64_t section_room(std::uint32_t section_size);

} // namespace format
