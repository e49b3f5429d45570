// The speed along a file as a picture: one self-contained SVG, 1000 pixels
// wide, with the throughput of every region against its offset, the
// average, and bands where regions hold damaged, misplaced or unreadable
// bytes. No script and no external reference: it opens anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "speed/region_record.h"

namespace speed {

inline constexpr int PLOT_IMAGE_WIDTH = 1000;

// What the picture says of the file in its title.
struct PlotCaption {
    // The file's name as given, any bytes.
    std::string_view name;
    std::uint64_t size = 0;
    // The settings, and the verdict, in the program's words.
    std::string settings;
    std::string verdict;
    // "filegen-check", "filegen-write".
    std::string program;
    // What was timed: "read" or "write".
    std::string direction;
};

// The picture of `regions`, which cover `size` bytes from offset 0.
std::string speed_plot_svg(const std::vector<Region>& regions, std::uint64_t size, const PlotCaption& caption);

} // namespace speed
