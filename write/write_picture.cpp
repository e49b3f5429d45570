#include "write/write_picture.h"

#include <cstdio>

#include "speed/number_text.h"
#include "speed/speed_figures.h"
#include "speed/speed_plot.h"

namespace {

std::string describe_fill(const FileLayout& layout)
{
    switch (layout.fill_mode) {
    case FILL_ALPHABET:
        return "alphabet fill, letter period " + grouped(layout.letter_period);
    case FILL_CHAR: {
        std::string text = "character " + std::to_string(layout.fill_byte);
        if (layout.fill_byte > 0x20 && layout.fill_byte < 0x7f)
            text += std::string(" '") + static_cast<char>(layout.fill_byte) + "'";
        return text;
    }
    default:
        return "zero fill";
    }
}

} // namespace

std::string describe_write_settings(const FileLayout& layout)
{
    return describe_fill(layout) + (layout.checkpoints ? ", checkpoints on" : ", checkpoints off") +
           ", sections of " + grouped(layout.section_size) + (layout.section_size == 1 ? " byte" : " bytes");
}

std::string write_plot_svg(const char* name, const FileLayout& layout, const RegionRecord& regions,
                           std::uint64_t written, const std::string& verdict)
{
    PlotCaption caption;
    caption.name = name;
    caption.size = written;
    caption.settings = describe_write_settings(layout);
    caption.verdict = verdict;
    caption.program = "filegen-write";
    caption.direction = "write";
    return speed_plot_svg(regions.regions(), regions.size(), caption);
}

void report_write_speed(const RegionRecord& regions)
{
    const SpeedFigures figures = speed_figures(regions.regions());
    if (figures.timed)
        std::printf("speed: %s\n", speed_summary(figures).c_str());
}
