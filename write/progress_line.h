// The line that shows, on a console, how far the writing has come: bytes
// written, percent, the rate and the time left, cut to the console's width.
// Rewritten in place a few times a second, and left standing at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace writer {

struct ProgressLine {
    bool shown = false;
    std::uint64_t total = 0;
    double started = 0;
    double drawn_at = 0;
    // The length of the line last drawn, so that a shorter one wipes it.
    std::size_t drawn_length = 0;
};

// Starts the clock; the line is shown only when standard error is a console.
ProgressLine begin_progress_line(std::uint64_t total);

// `done` bytes are written; draws the line when it is time to.
void update_progress_line(ProgressLine& line, std::uint64_t done);

// Draws the last state and ends the line; returns the seconds since
// begin_progress_line.
double end_progress_line(ProgressLine& line, std::uint64_t done);

// The line's text for `done` of `total` bytes after `seconds`, as long as
// fits in `width` columns (0: no limit): the parts at its end go first.
std::string progress_text(std::uint64_t done, std::uint64_t total, double seconds, int width);

} // namespace writer
