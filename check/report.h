// The checker's report on standard output: the file, the settings it was
// checked against, and what was found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/check_settings.h"
#include "check/inference.h"
#include "check/verify.h"
#include "check/warnings.h"
#include "speed/speed_figures.h"

namespace check {

void report_file(const char* path, std::uint64_t file_size);
// Standard input, or a FIFO of this name, read as it comes.
void report_stream(const char* fifo);
// A device of which a partition is mounted: a file system may write to it
// while it is read.
void report_mounted_device();
// Where the settings of a stream came from.
void report_stream_head(std::uint64_t head_bytes);

// The settings, which of them were stated and which inferred, and another
// reading of the same bytes when there is one.
void report_settings(const Inference& inference, const StatedSettings& stated, std::uint64_t file_size);

// The list of every damaged section, a line each.
void report_listed(const std::vector<ListedDamage>& listed);

// Intact, or the first difference, the totals of damaged bytes and
// sections, the damaged ranges, misplaced sections and unreadable ranges,
// the blocks by class, the stretches out of place and what the medium
// holds; the notes on what the check cannot see; then the bytes read and
// the average read speed. `file_size` is the size
// the file had when opened.
void report_outcome(const VerifyResult& result, const ExpectedFile& expected, std::uint64_t file_size,
                    const std::vector<Warning>& warnings);

// "expected 0x41 'A', found the end of the file".
std::string describe_bytes(const Difference& difference);
// The bytes of each class of blocks, in one line.
void report_classes(const BlockClasses& classes);
// The bytes read and the average read speed.
void report_read(std::uint64_t bytes_read, double seconds);

// Bytes that were read from the page cache, not from the medium.
void report_cached_bytes(std::uint64_t cached);
// The file was read through the system's cache, though not asked to be, for
// `reason`.
void report_read_through_cache(const char* reason);

// The read speed along the file in one line, when anything was read.
void report_speed(const speed::SpeedFigures& figures);

// The verdict in a few words, for the picture's title.
std::string describe_verdict(const VerifyResult& result);

} // namespace check
