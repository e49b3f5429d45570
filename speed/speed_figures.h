// The speed along a file in a few figures, for the line after a report and
// for the picture.
#pragma once

#include <string>
#include <vector>

#include "speed/region_record.h"

namespace speed {

struct SpeedFigures {
    // Whether any region was timed; the figures are 0 otherwise.
    bool timed = false;
    double minimum = 0;
    // All the bytes timed over all the time they took.
    double average = 0;
    double maximum = 0;
    Region slowest;
};

SpeedFigures speed_figures(const std::vector<Region>& regions);

// "minimum 1.0 MB/s, average 2.0 MB/s, maximum 3.0 MB/s; slowest from
// offset X to Y"; empty when nothing was timed.
std::string speed_summary(const SpeedFigures& figures);

} // namespace speed
