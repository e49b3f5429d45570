// The write speed along the file, as the picture --plot draws and as the
// line after the summary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "generate/file_layout.h"
#include "speed/region_record.h"

namespace writer {

// The picture of a write of `name` that ended after `written` bytes;
// `verdict` in a few words ("written", "write error at offset N").
std::string write_plot_svg(const char* name, const format::FileLayout& layout, const speed::RegionRecord& regions,
                           std::uint64_t written, const std::string& verdict);

// Prints the speed line on `stream` when any of the file was timed.
void report_write_speed(std::FILE* stream, const speed::RegionRecord& regions);

} // namespace writer
