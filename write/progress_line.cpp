/*
 * Draws a progress line on standard error at most once a quarter second, returning to the line's
 * start and writing over it. progress_text builds the text and drops the trailing parts that do
 * not fit. Begin, update and end share a ProgressLine that holds the start time, the time of the
 * last draw and the length last drawn.
 */
#include "write/progress_line.h"

#include <cstdio>

#include "platform/platform.h"
#include "text/number_text.h"

namespace writer {

namespace {

constexpr double SECONDS_BETWEEN_LINES = 0.25;

void draw(ProgressLine& line, std::uint64_t done, double now)
{
    const std::string text = progress_text(done, line.total, now - line.started, platform::error_stream_width());
    // Spaces over what is left of a longer line before.
    const int wipe = line.drawn_length > text.size() ? static_cast<int>(line.drawn_length - text.size()) : 0;
    // A 40-column line drawn after a 45-column one gets 5 trailing spaces.
    std::fprintf(stderr, "\r%s%*s", text.c_str(), wipe, "");
    std::fflush(stderr);
    line.drawn_length = text.size();
    line.drawn_at = now;
}

} // namespace

std::string progress_text(std::uint64_t done, std::uint64_t total, double seconds, int width)
{
    char part[64];
    std::string parts[4];
    std::snprintf(part, sizeof part, "wrote %s bytes", text::grouped(done).c_str());
    parts[0] = part;
    // A total of zero shows 100 percent rather than dividing by zero.
    std::snprintf(part, sizeof part, "  %3u%%", static_cast<unsigned>(total ? done * 100 / total : 100));
    parts[1] = part;
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    // With no rate yet, the rate and time-left parts stay empty and add nothing.
    if (rate > 0) {
        parts[2] = "  " + text::megabytes_per_second(rate);
        parts[3] = "  " + text::duration(static_cast<double>(total - done) / rate) + " left";
    }
    // The last column stays free: a line that fills it wraps on some
    // consoles, and a carriage return no longer brings it back.
    const std::size_t room = width > 0 ? static_cast<std::size_t>(width - 1) : SIZE_MAX;
    std::string text;
    // A width of 80 leaves room for 79 columns, and a width of zero or less means no limit. The
    // loop stops at the first part that does not fit, so no later part shows without the ones
    // before it.
    for (const std::string& next : parts) {
        if (text.size() + next.size() > room)
            break;
        text += next;
    }
    // When even the byte count is too wide, it is cut down to the room.
    if (text.empty())
        text = parts[0].substr(0, room);
    return text;
}

ProgressLine begin_progress_line(std::uint64_t total)
{
    ProgressLine line;
    line.total = total;
    line.shown = platform::error_stream_is_console();
    line.started = platform::monotonic_seconds();
    line.drawn_at = line.started;
    return line;
}

void update_progress_line(ProgressLine& line, std::uint64_t done)
{
    if (!line.shown)
        return;
    const double now = platform::monotonic_seconds();
    if (now - line.drawn_at >= SECONDS_BETWEEN_LINES)
        draw(line, done, now);
}

double end_progress_line(ProgressLine& line, std::uint64_t done)
{
    const double now = platform::monotonic_seconds();
    if (line.shown) {
        draw(line, done, now);
        std::fprintf(stderr, "\n");
        std::fflush(stderr);
    }
    return now - line.started;
}

} // namespace writer
