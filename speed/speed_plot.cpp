/*
 * Renders a region list as one SVG string: translucent bands for runs of marked regions, a speed
 * grid scaled to the fastest region, a gigabyte offset axis, a polyline through region midpoints,
 * a dashed average and a legend. speed_plot_svg works out the figures and a rounded top speed
 * first and gives the top to Svg so y_of can scale. The helpers then append to Svg's one text
 * buffer in painting order, so later pieces draw over earlier ones.
 */
#include "speed/speed_plot.h"

#include <algorithm>
#include <cmath>

#include "text/number_text.h"
#include "speed/speed_figures.h"
#include "speed/xml_text.h"

namespace speed {

namespace {

constexpr int IMAGE_HEIGHT = 470;
constexpr double PLOT_LEFT = 80;
constexpr double PLOT_TOP = 80;
constexpr double PLOT_WIDTH = 890;
constexpr double PLOT_HEIGHT = 300;
constexpr double PLOT_BOTTOM = PLOT_TOP + PLOT_HEIGHT;
constexpr int OFFSET_TICKS = 8;
constexpr int SPEED_TICKS = 5;
// Room above the fastest region, so the line does not run along the frame.
constexpr double HEADROOM = 1.1;

// kind becomes the band's class attribute; one colour serves band and legend swatch alike, both at
// opacity 0.35.
struct MarkStyle {
    RegionMark mark;
    const char* kind;
    const char* colour;
    const char* legend;
};

constexpr MarkStyle MARK_STYLES[] = {
    {MARK_DAMAGED, "damaged", "#d62728", "damaged"},
    {MARK_MISPLACED, "misplaced", "#ff7f0e", "misplaced"},
    {MARK_UNREADABLE, "unreadable", "#8c3fbf", "unreadable"},
};

// A step of 1, 2 or 5 times a power of ten that splits `range` into at
// most `ticks` parts.
double tick_step(double range, int ticks)
{
    // raw is the smallest step that keeps to `ticks` parts and power the largest power of ten not
    // above it; range must be positive, which both callers ensure.
    const double raw = range / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double multiple : {1.0, 2.0, 5.0})
        if (multiple * power >= raw)
            return multiple * power;
    // Reached when raw exceeds five times power: range 2.75 in 5 ticks gives raw 0.55, power 0.1,
    // and a step of 1.
    return 10 * power;
}

// The decimals a multiple of `step` needs.
int decimals_of(double step)
{
    // Step 0.5 gives floor(-0.30) = -1, so one decimal; step 20 gives 0. The 1e-9 keeps a power of
    // ten such as 0.1 from gaining an extra decimal.
    return std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
}

std::string number(double value)
{
    return text::fixed(value, 1);
}

// Maps offsets and speeds to pixels; speed_plot_svg gives it a size of at least 1 and sets the top
// before drawing.
class Svg {
public:
    explicit Svg(std::uint64_t size) : size_(size) {}

    double x_of(std::uint64_t offset) const
    {
        return PLOT_LEFT + static_cast<double>(offset) / static_cast<double>(size_) * PLOT_WIDTH;
    }
    double y_of(double megabytes_per_second) const
    {
        // SVG y grows downward, so 0 MB/s sits on PLOT_BOTTOM (380) and speed_top_ on PLOT_TOP
        // (80).
        return PLOT_BOTTOM - megabytes_per_second / speed_top_ * PLOT_HEIGHT;
    }
    void set_speed_top(double top) { speed_top_ = top; }

    std::string text;

private:
    std::uint64_t size_;
    double speed_top_ = 1;
};

void write_caption(Svg& svg, const PlotCaption& caption)
{
    // The headline serves both the title element and the visible heading; the name passes through
    // xml_text because it may hold any bytes.
    const std::string headline = xml_text(caption.name) + ", " + text::grouped(caption.size) + " bytes";
    svg.text += "<title>" + headline + "</title>\n";
    svg.text += "<text x=\"" + number(PLOT_LEFT) + "\" y=\"24\" font-size=\"15\" font-weight=\"bold\">" + headline +
                "</text>\n";
    svg.text += "<text x=\"" + number(PLOT_LEFT) + "\" y=\"44\">" + xml_text(caption.settings) + "</text>\n";
    svg.text += "<text x=\"" + number(PLOT_LEFT) + "\" y=\"62\">" + xml_text(caption.program) + ": " +
                xml_text(caption.verdict) + "</text>\n";
}

// One band for every run of regions that carry the mark.
void write_bands(Svg& svg, const std::vector<Region>& regions, const MarkStyle& style)
{
    // One pass: unmarked regions are stepped over, and the inner loop eats a whole marked run, so
    // each run makes one rect from its first offset to its last end.
    std::size_t i = 0;
    while (i < regions.size()) {
        if ((regions[i].marks & style.mark) == 0) {
            ++i;
            continue;
        }
        const std::uint64_t from = regions[i].offset;
        while (i < regions.size() && (regions[i].marks & style.mark) != 0)
            ++i;
        const std::uint64_t to = regions[i - 1].offset + regions[i - 1].length;
        // A run thinner than a pixel is widened to 1 so it stays visible.
        const double width = std::max(svg.x_of(to) - svg.x_of(from), 1.0);
        svg.text += std::string("<rect class=\"") + style.kind + "\" data-offset=\"" + std::to_string(from) +
                    "\" data-length=\"" + std::to_string(to - from) + "\" x=\"" + number(svg.x_of(from)) +
                    "\" y=\"" + number(PLOT_TOP) + "\" width=\"" + number(width) + "\" height=\"" +
                    number(PLOT_HEIGHT) + "\" fill=\"" + style.colour + "\" fill-opacity=\"0.35\"/>\n";
    }
}

void write_offset_axis(Svg& svg, std::uint64_t size)
{
    // Labels are in gigabytes of 10^9 bytes; each tick is turned back into a byte offset for x_of.
    const double gigabytes = static_cast<double>(size) / 1e9;
    const double step = tick_step(gigabytes, OFFSET_TICKS);
    const int decimals = decimals_of(step);
    // The slack keeps a tick at the file's very end despite rounding: 2.5 GB gives step 0.5 and
    // six ticks, 0 to 2.5.
    for (int k = 0; k * step <= gigabytes * (1 + 1e-9); ++k) {
        const double x = svg.x_of(static_cast<std::uint64_t>(std::llround(k * step * 1e9)));
        svg.text += "<line x1=\"" + number(x) + "\" y1=\"" + number(PLOT_BOTTOM) + "\" x2=\"" + number(x) +
                    "\" y2=\"" + number(PLOT_BOTTOM + 5) + "\" stroke=\"#444444\"/>\n";
        svg.text += "<text x=\"" + number(x) + "\" y=\"" + number(PLOT_BOTTOM + 18) + "\" text-anchor=\"middle\">" +
                    text::fixed(k * step, decimals) + "</text>\n";
    }
    svg.text += "<text x=\"" + number(PLOT_LEFT + PLOT_WIDTH / 2) + "\" y=\"" + number(PLOT_BOTTOM + 38) +
                "\" text-anchor=\"middle\">offset (GB)</text>\n";
}

void write_speed_axis(Svg& svg, double top, double step, const std::string& direction)
{
    const int decimals = decimals_of(step);
    // top is a whole multiple of step, so with the same slack the last gridline falls on the
    // frame's top edge.
    for (int k = 0; k * step <= top * (1 + 1e-9); ++k) {
        const double y = svg.y_of(k * step);
        svg.text += "<line x1=\"" + number(PLOT_LEFT) + "\" y1=\"" + number(y) + "\" x2=\"" +
                    number(PLOT_LEFT + PLOT_WIDTH) + "\" y2=\"" + number(y) + "\" stroke=\"#dddddd\"/>\n";
        svg.text += "<text x=\"" + number(PLOT_LEFT - 8) + "\" y=\"" + number(y + 4) + "\" text-anchor=\"end\">" +
                    text::fixed_grouped(k * step, decimals) + "</text>\n";
    }
    const std::string middle = number(PLOT_TOP + PLOT_HEIGHT / 2);
    svg.text += "<text x=\"20\" y=\"" + middle + "\" text-anchor=\"middle\" transform=\"rotate(-90 20 " + middle +
                ")\">" + xml_text(direction) + " speed (MB/s)</text>\n";
}

void write_speed_line(Svg& svg, const std::vector<Region>& regions)
{
    svg.text += "<polyline class=\"speed\" fill=\"none\" stroke=\"#1f77b4\" stroke-width=\"1.5\" points=\"";
    // One point per region at its middle byte; an untimed region's speed is 0, so the line drops
    // to the floor there instead of breaking.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Region& region = regions[i];
        svg.text += (i == 0 ? "" : " ") + number(svg.x_of(region.offset + region.length / 2)) + "," +
                    number(svg.y_of(region.bytes_per_second() / 1e6));
    }
    svg.text += "\"/>\n";
}

void write_average(Svg& svg, double average)
{
    const std::string y = number(svg.y_of(average / 1e6));
    svg.text += "<line class=\"average\" x1=\"" + number(PLOT_LEFT) + "\" y1=\"" + y + "\" x2=\"" +
                number(PLOT_LEFT + PLOT_WIDTH) + "\" y2=\"" + y +
                "\" stroke=\"#2ca02c\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n";
    // Above the frame, where no line crosses it.
    svg.text += "<text x=\"" + number(PLOT_LEFT + PLOT_WIDTH) + "\" y=\"" + number(PLOT_TOP - 6) +
                "\" text-anchor=\"end\" fill=\"#2ca02c\">average " + text::megabytes_per_second(average) + "</text>\n";
}

void write_legend(Svg& svg, const std::string& direction)
{
    const std::string y = number(PLOT_BOTTOM + 68);
    const std::string line_y = number(PLOT_BOTTOM + 64);
    double x = PLOT_LEFT;
    svg.text += "<line x1=\"" + number(x) + "\" y1=\"" + line_y + "\" x2=\"" + number(x + 24) + "\" y2=\"" + line_y +
                "\" stroke=\"#1f77b4\" stroke-width=\"1.5\"/>\n";
    svg.text += "<text x=\"" + number(x + 30) + "\" y=\"" + y + "\">" + xml_text(direction) + " speed</text>\n";
    x += 130;
    svg.text += "<line x1=\"" + number(x) + "\" y1=\"" + line_y + "\" x2=\"" + number(x + 24) + "\" y2=\"" + line_y +
                "\" stroke=\"#2ca02c\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n";
    svg.text += "<text x=\"" + number(x + 30) + "\" y=\"" + y + "\">average</text>\n";
    x += 110;
    for (const MarkStyle& style : MARK_STYLES) {
        svg.text += "<rect x=\"" + number(x) + "\" y=\"" + number(PLOT_BOTTOM + 57) +
                    "\" width=\"14\" height=\"14\" fill=\"" + style.colour + "\" fill-opacity=\"0.35\"/>\n";
        svg.text += "<text x=\"" + number(x + 20) + "\" y=\"" + y + "\">" + style.legend + "</text>\n";
        x += 110;
    }
}

} // namespace

std::string speed_plot_svg(const std::vector<Region>& regions, std::uint64_t size, const PlotCaption& caption)
{
    // Zero becomes 1 only for scaling; the real size still decides below whether the offset axis
    // is drawn.
    Svg svg(std::max<std::uint64_t>(size, 1));
    const SpeedFigures figures = speed_figures(regions);
    // MB/s with 10% headroom, floored so tick_step gets a positive range with nothing timed. A
    // fastest region of 250 MB/s gives 275, step 100, top 300.
    const double fastest = std::max(figures.maximum / 1e6 * HEADROOM, 1e-3);
    const double step = tick_step(fastest, SPEED_TICKS);
    // The 1e-9 keeps a fastest value that is already a multiple of step from being pushed up a
    // whole step.
    const double top = std::ceil(fastest / step - 1e-9) * step;
    svg.set_speed_top(top);

    const std::string width = std::to_string(PLOT_IMAGE_WIDTH);
    const std::string height = std::to_string(IMAGE_HEIGHT);
    svg.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
               width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
               "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg.text += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"#ffffff\"/>\n";
    write_caption(svg, caption);
    // Bands go first, so the grid, frame and speed line paint over them.
    for (const MarkStyle& style : MARK_STYLES)
        write_bands(svg, regions, style);
    write_speed_axis(svg, top, step, caption.direction);
    if (size > 0)
        write_offset_axis(svg, size);
    svg.text += "<rect class=\"plot-area\" x=\"" + number(PLOT_LEFT) + "\" y=\"" + number(PLOT_TOP) + "\" width=\"" +
                number(PLOT_WIDTH) + "\" height=\"" + number(PLOT_HEIGHT) +
                "\" fill=\"none\" stroke=\"#444444\"/>\n";
    write_speed_line(svg, regions);
    // With nothing timed the average line is left out, though the legend still shows its entry.
    if (figures.timed)
        write_average(svg, figures.average);
    write_legend(svg, caption.direction);
    svg.text += "</svg>\n";
    return svg.text;
}

} // namespace speed
