// How a run that wrote ends, a file alone or a set: the outcome of the
// writing, the picture, the summary and the exit status.
#pragma once

#include <string>

#include "speed/plot_file.h"
#include "write/output_target.h"
#include "write/run_summary.h"
#include "write/section_writing.h"
#include "write/write_options.h"

namespace writer {

inline constexpr int STATUS_WRITTEN = 0;
inline constexpr int STATUS_WRITE_ERROR = 1;
inline constexpr int STATUS_REFUSED = 2;

// Closes the output; true when its writing ended as asked: complete, or
// at a full volume under --size free. A close that fails makes it a
// failure, and the result says so.
bool writing_succeeded(const WriteRequest& request, const Output& output, WritingResult& result);

// The picture of the write, when one was asked for; one that cannot be
// written turns a written run into a failure.
void draw_picture(const speed::PlotFile& plot, RunSummary& summary);

// The summary, on standard output, or on standard error when the file went
// to standard output; returns the exit status.
int tell_summary(const RunSummary& summary, bool output_was_open);

} // namespace writer
