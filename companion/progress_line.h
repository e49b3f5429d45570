// The line on standard error that tells how far a companion has come: the
// bytes done, the percent, the current speed and the time left. On a
// console it is rewritten in place a few times a second, as much of it as
// fits the console's width, and wiped at the end; elsewhere (a CI log,
// nohup.out), when asked for, it is a plain line every few seconds and one
// more at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace companion {

enum class ProgressWish {
    // In place on a console, for a run long enough to be worth watching.
    automatic,
    // Never.
    quiet,
    // Always: in place on a console, plain lines elsewhere.
    always,
};

enum class ProgressWay { none, in_place, plain };

struct ProgressLine {
    ProgressWay way = ProgressWay::none;
    // "wrote", "checked".
    const char* verb = "";
    std::optional<std::uint64_t> total;
    double started = 0;
    // The last line drawn: when, the bytes done then (the current speed is
    // measured from there) and its length (a line drawn over it wipes the
    // rest).
    double drawn_at = 0;
    std::uint64_t drawn_bytes = 0;
    std::size_t drawn_length = 0;
    bool drawn = false;
};

// Starts the clock.
ProgressLine begin_progress(const char* verb, ProgressWish wish, std::optional<std::uint64_t> total);

// `done` bytes are done; draws the line when it is time to.
void show_progress(ProgressLine& line, std::uint64_t done);

// Wipes the line in place, or writes the last plain one; returns the
// seconds since begin_progress.
double end_progress(ProgressLine& line, std::uint64_t done);

struct ProgressFigures {
    const char* verb = "";
    std::uint64_t done = 0;
    std::optional<std::uint64_t> total;
    // Bytes a second; 0 when not yet known.
    double rate = 0;
    // Unknown or not worth telling: none.
    std::optional<double> seconds_left;
};

// The line's text, as long as fits in `width` columns (0: no limit): the
// parts at its end go first.
std::string progress_text(const ProgressFigures& figures, int width);

} // namespace companion
