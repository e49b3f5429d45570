#include "check/progress.h"

#include <cstdio>

#include "platform/platform.h"
#include "text/number_text.h"

namespace check {

namespace {

// Files below this check in a moment; a line would only flicker.
constexpr std::uint64_t LARGE_FILE_BYTES = 100 * std::uint64_t{1000000};
constexpr double SECONDS_BETWEEN_LINES = 0.25;
// Wide enough to cover the longest line drawn.
constexpr int LINE_WIDTH = 79;

} // namespace

Progress begin_progress(std::uint64_t total)
{
    Progress progress;
    progress.total = total;
    progress.shown = total >= LARGE_FILE_BYTES && platform::error_stream_is_console();
    progress.started = platform::monotonic_seconds();
    progress.drawn_at = progress.started;
    return progress;
}

void show_progress(Progress& progress, std::uint64_t done)
{
    if (!progress.shown)
        return;
    const double now = platform::monotonic_seconds();
    const double interval = now - progress.drawn_at;
    // The first line as soon as there is a speed to show, then a few a
    // second.
    if (interval <= 0 || (progress.drawn && interval < SECONDS_BETWEEN_LINES))
        return;
    const double speed = static_cast<double>(done - progress.drawn_bytes) / interval;
    const double average = static_cast<double>(done) / (now - progress.started);
    const std::string speed_text = text::megabytes_per_second(speed);
    const std::string left_text =
        text::duration(average > 0 ? static_cast<double>(progress.total - done) / average : 0);
    const auto percent = static_cast<unsigned>(progress.total ? done * 100 / progress.total : 100);

    std::fprintf(stderr, "\rchecked %s bytes  %3u%%  %s  %s left   ", text::grouped(done).c_str(), percent,
                 speed_text.c_str(), left_text.c_str());
    std::fflush(stderr);
    progress.drawn_at = now;
    progress.drawn_bytes = done;
    progress.drawn = true;
}

double end_progress(Progress& progress)
{
    if (progress.drawn) {
        std::fprintf(stderr, "\r%*s\r", LINE_WIDTH, "");
        std::fflush(stderr);
    }
    return platform::monotonic_seconds() - progress.started;
}

} // namespace check
