/*
 * Turns the region timings of a write into an SVG speed picture, captioned with the layout and a
 * verdict, and into a one-line speed summary printed after the run's summary.
 */
#include "write/write_picture.h"

#include <cstdio>

#include "generate/fills.h"
#include "speed/speed_figures.h"
#include "speed/speed_plot.h"

namespace writer {

std::string write_plot_svg(const char* name, const format::FileLayout& layout, const speed::RegionRecord& regions,
                           std::uint64_t written, const std::string& verdict)
{
    speed::PlotCaption caption;
    caption.name = name;
    // The caption carries the bytes written, not the size planned, so a write that failed or
    // stopped shows how far it got.
    caption.size = written;
    caption.settings = format::describe_layout(layout);
    caption.verdict = verdict;
    caption.program = "filegen-write";
    caption.direction = "write";
    return speed::speed_plot_svg(regions.regions(), regions.size(), caption);
}

void report_write_speed(std::FILE* stream, const speed::RegionRecord& regions)
{
    const speed::SpeedFigures figures = speed_figures(regions.regions());
    // A run with no timed region prints no speed line.
    if (figures.timed)
        std::fprintf(stream, "speed: %s\n", speed::speed_summary(figures).c_str());
}

} // namespace writer
