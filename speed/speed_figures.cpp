/*
 * Reduces regions to their slowest, fastest and byte-weighted average speed, skipping untimed
 * ones, and formats those figures as one line; with nothing timed the line is empty.
 */
#include "speed/speed_figures.h"

#include "text/number_text.h"

namespace speed {

SpeedFigures speed_figures(const std::vector<Region>& regions)
{
    SpeedFigures figures;
    std::uint64_t bytes = 0;
    double seconds = 0;
    for (const Region& region : regions) {
        if (!region.timed())
            continue;
        const double speed = region.bytes_per_second();
        // The first timed region seeds both extremes; a tie keeps the earlier region as slowest.
        if (!figures.timed || speed < figures.minimum) {
            figures.minimum = speed;
            figures.slowest = region;
        }
        if (!figures.timed || speed > figures.maximum)
            figures.maximum = speed;
        figures.timed = true;
        bytes += region.bytes;
        seconds += region.seconds;
    }
    // 1 MB in 3 s and 3 MB in 1 s average 1 MB/s, not the 1.67 MB/s mean of their two speeds.
    if (figures.timed)
        figures.average = static_cast<double>(bytes) / seconds;
    return figures;
}

std::string speed_summary(const SpeedFigures& figures)
{
    if (!figures.timed)
        return {};
    return "minimum " + text::megabytes_per_second(figures.minimum) + ", average " + text::megabytes_per_second(figures.average) +
           ", maximum " + text::megabytes_per_second(figures.maximum) + "; slowest from offset " +
           text::grouped(figures.slowest.offset) + " to " + text::grouped(figures.slowest.offset + figures.slowest.length);
}

} // namespace speed
