#include "write/write_picture.h"

#include <cstdio>

#include "text/number_text.h"
#include "speed/speed_figures.h"
#include "speed/speed_plot.h"

namespace writer {

namespace {

std::string describe_fill(const format::FileLayout& layout)
{
    switch (layout.fill_mode) {
    case format::FILL_ALPHABET:
        return "alphabet fill, letter period " + text::grouped(layout.letter_period);
    case format::FILL_CHAR: {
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

std::string describe_write_settings(const format::FileLayout& layout)
{
    return describe_fill(layout) + (layout.checkpoints ? ", checkpoints on" : ", checkpoints off") +
           ", sections of " + text::grouped(layout.section_size) + (layout.section_size == 1 ? " byte" : " bytes");
}

std::string write_plot_svg(const char* name, const format::FileLayout& layout, const speed::RegionRecord& regions,
                           std::uint64_t written, const std::string& verdict)
{
    speed::PlotCaption caption;
    caption.name = name;
    caption.size = written;
    caption.settings = describe_write_settings(layout);
    caption.verdict = verdict;
    caption.program = "filegen-write";
    caption.direction = "write";
    return speed::speed_plot_svg(regions.regions(), regions.size(), caption);
}

void report_write_speed(const speed::RegionRecord& regions)
{
    const speed::SpeedFigures figures = speed_figures(regions.regions());
    if (figures.timed)
        std::printf("speed: %s\n", speed::speed_summary(figures).c_str());
}

} // namespace writer
