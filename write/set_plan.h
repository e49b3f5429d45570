// How a set of files is cut: how large its files are, what each is called
// and where in the set each begins. Every file is a file of the format on
// its own, with the set's tag and size in its marks.
#pragma once

#include <cstdint>
#include <string>

#include "generate/file_layout.h"

namespace writer {

// A volume that sets no limit to a file's size: the set is one file.
inline constexpr std::uint64_t NO_PART_LIMIT = UINT64_MAX;
// Six digits name the files.
inline constexpr std::uint64_t MOST_PARTS = 999999;

// The largest whole number of sections a file of at most `largest_file`
// bytes holds, one at least; NO_PART_LIMIT for a volume without a limit.
std::uint64_t part_size_within(std::uint64_t largest_file);

// The part size a set in `directory` gets when none is stated.
std::uint64_t default_part_size(const char* directory);

// How many files a set of `total` bytes takes in files of `part_size`.
std::uint64_t part_count(std::uint64_t total, std::uint64_t part_size);

// "1 file", "12 files", "1,000 files".
std::string files_in_words(std::uint64_t count);

// The path of file `number` of a set (from 0) in `directory`.
std::string part_path(const std::string& directory, std::uint64_t number);

// The layout of file `number` of the set `set` lays out, which begins at
// `start` in the set and holds `size` bytes: the set's tag and size, and
// sections counted from its own first byte.
format::FileLayout part_layout(const format::FileLayout& set, std::uint32_t number, std::uint64_t start,
                               std::uint64_t size);

} // namespace writer
