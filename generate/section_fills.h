// How each fill lays a section in a builder's buffer: the pieces the table
// of fills points to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generate/fills.h"

namespace format {

char* lay_zeros(SectionBuilder& builder, const SectionRequest& section);
char* lay_fill_byte(SectionBuilder& builder, const SectionRequest& section);

// Pseudo-random blocks that name their place; every section laid anew.
char* lay_random(SectionBuilder& builder, const SectionRequest& section);

// The letters of a section; from a window of every section laid once where
// the buffer has room for it, otherwise laid anew for each section.
void prepare_letter_window(SectionBuilder& builder);
char* lay_alphabet(SectionBuilder& builder, const SectionRequest& section);
// The bytes the window of `period` adds to a buffer: 0 for periods too long
// to be worth it.
std::uint64_t letter_window_bytes(std::uint32_t period);

} // namespace format
