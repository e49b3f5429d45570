// The regions of a file in a JSON report, as the checker and the writer
// both give them.
#pragma once

#include <vector>

#include "speed/region_record.h"
#include "text/json_writer.h"

namespace speed {

// The array "regions", in order of offset: each region's offset, length,
// the bytes timed there as `bytes_key` ("bytes_read", "bytes_written"),
// seconds, and bytes a second (null where nothing was timed); with `marks`,
// whether it holds damaged, misplaced or unreadable bytes.
void write_regions(text::JsonWriter& json, const std::vector<Region>& regions, const char* bytes_key, bool marks);

} // namespace speed
