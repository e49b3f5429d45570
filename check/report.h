// The checker's report on standard output: the file, the settings it was
// checked against, and what was found.
#pragma once

#include <cstdint>
#include <string>

#include "check/check_settings.h"
#include "check/inference.h"
#include "check/verify.h"
#include "speed/speed_figures.h"

namespace check {

void report_file(const char* path, std::uint64_t file_size);
void report_stream();
// Where the settings of a stream came from.
void report_stream_head(std::uint64_t head_bytes);

// The settings, which of them were stated and which inferred, and another
// reading of the same bytes when there is one.
void report_settings(const Inference& inference, const StatedSettings& stated, std::uint64_t file_size);

// One line of the list of damaged sections.
void report_damaged_section(const Difference& difference, std::uint64_t section_start, std::uint64_t differing,
                            bool names_other_section, std::int32_t named_section);
void report_unreadable_in_section(std::uint64_t section, std::uint64_t offset, std::uint64_t length);
void report_missing_sections(std::uint64_t first, std::uint64_t last, std::uint64_t offset);

// Intact, or the first difference, the totals of damaged bytes and
// sections, the damaged ranges, misplaced sections and unreadable ranges;
// then the bytes read and the average read speed. `file_size` is the size
// the file had when opened.
void report_outcome(const VerifyResult& result, const ExpectedFile& expected, std::uint64_t file_size);

// Bytes that were read from the page cache, not from the medium.
void report_cached_bytes(std::uint64_t cached);
// The file was read through the system's cache, though not asked to be, for
// `reason`.
void report_read_through_cache(const char* reason);

// The read speed along the file in one line, when anything was read.
void report_speed(const speed::SpeedFigures& figures);

// The settings as the report's settings line gives them, and the verdict in
// a few words: for the picture's title.
std::string describe_settings(const format::FileLayout& layout);
std::string describe_verdict(const VerifyResult& result);

} // namespace check
