#include "companion/progress_line.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "text/number_text.h"

namespace companion {

namespace {

// Runs of this many bytes or more show the line unless asked otherwise:
// smaller ones end in a moment, and a line would only flicker.
constexpr std::uint64_t LARGE_RUN_BYTES = 100 * std::uint64_t{1000000};
constexpr double SECONDS_BETWEEN_LINES_IN_PLACE = 0.25;
// Often enough to see a run move in a log, seldom enough not to fill it.
constexpr double SECONDS_BETWEEN_PLAIN_LINES = 5;

double seconds_between_lines(ProgressWay way)
{
    return way == ProgressWay::plain ? SECONDS_BETWEEN_PLAIN_LINES : SECONDS_BETWEEN_LINES_IN_PLACE;
}

void draw(ProgressLine& line, const ProgressFigures& figures, double now)
{
    if (line.way == ProgressWay::plain) {
        std::fprintf(stderr, "%s\n", progress_text(figures, 0).c_str());
    } else {
        const std::string text = progress_text(figures, platform::error_stream_width());
        // Spaces over what is left of a longer line before.
        const int wipe = line.drawn_length > text.size() ? static_cast<int>(line.drawn_length - text.size()) : 0;
        std::fprintf(stderr, "\r%s%*s", text.c_str(), wipe, "");
        line.drawn_length = text.size();
    }
    std::fflush(stderr);
    line.drawn_at = now;
    line.drawn_bytes = figures.done;
    line.drawn = true;
}

// How a run of `total` bytes (none: unknown, a stream's) shows its progress
// when standard error is a console or not.
ProgressWay progress_way(ProgressWish wish, std::optional<std::uint64_t> total, bool console)
{
    switch (wish) {
    case ProgressWish::quiet:
        return ProgressWay::none;
    case ProgressWish::always:
        return console ? ProgressWay::in_place : ProgressWay::plain;
    case ProgressWish::automatic:
        break;
    }
    return console && total.has_value() && *total >= LARGE_RUN_BYTES ? ProgressWay::in_place : ProgressWay::none;
}

} // namespace

ProgressLine begin_progress(const char* verb, ProgressWish wish, std::optional<std::uint64_t> total)
{
    ProgressLine line;
    line.way = progress_way(wish, total, platform::error_stream_is_console());
    line.verb = verb;
    line.total = total;
    line.started = platform::monotonic_seconds();
    line.drawn_at = line.started;
    return line;
}

void show_progress(ProgressLine& line, std::uint64_t done)
{
    if (line.way == ProgressWay::none)
        return;
    const double now = platform::monotonic_seconds();
    const double interval = now - line.drawn_at;
    // In place, the first line as soon as there is a speed to show; then a
    // line every so often.
    const double wait = line.drawn || line.way == ProgressWay::plain ? seconds_between_lines(line.way) : 0;
    if (interval <= 0 || interval < wait)
        return;
    ProgressFigures figures{line.verb, done, line.total, static_cast<double>(done - line.drawn_bytes) / interval, {}};
    const double average = static_cast<double>(done) / (now - line.started);
    if (line.total.has_value() && average > 0)
        figures.seconds_left = static_cast<double>(*line.total - std::min(done, *line.total)) / average;
    draw(line, figures, now);
}

double end_progress(ProgressLine& line, std::uint64_t done)
{
    const double now = platform::monotonic_seconds();
    const double seconds = now - line.started;
    if (line.way == ProgressWay::plain) {
        // The last line tells the whole run.
        draw(line, {line.verb, done, line.total, seconds > 0 ? static_cast<double>(done) / seconds : 0, {}}, now);
    } else if (line.way == ProgressWay::in_place && line.drawn) {
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(line.drawn_length), "");
        std::fflush(stderr);
    }
    return seconds;
}

std::string progress_text(const ProgressFigures& figures, int width)
{
    std::vector<std::string> parts{std::string(figures.verb) + " " + text::grouped(figures.done) + " bytes"};
    if (figures.total.has_value()) {
        char percent[16];
        const std::uint64_t total = *figures.total;
        std::snprintf(percent, sizeof percent, "  %3u%%",
                      static_cast<unsigned>(total > 0 ? std::min(figures.done, total) * 100 / total : 100));
        parts.emplace_back(percent);
    }
    if (figures.rate > 0)
        parts.push_back("  " + text::megabytes_per_second(figures.rate));
    if (figures.seconds_left.has_value())
        parts.push_back("  " + text::duration(*figures.seconds_left) + " left");
    // The last column stays free: a line that fills it wraps on some
    // consoles, and a carriage return no longer brings it back.
    const std::size_t room = width > 0 ? static_cast<std::size_t>(width - 1) : SIZE_MAX;
    std::string line;
    for (const std::string& next : parts) {
        if (line.size() + next.size() > room)
            break;
        line += next;
    }
    if (line.empty())
        line = parts[0].substr(0, room);
    return line;
}

} // namespace companion
