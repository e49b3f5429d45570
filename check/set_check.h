// A set of files checked as one medium: each file read as a file is, against
// the place in the set its name gives it, and what was found summed over the
// set in the set's offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/check_options.h"
#include "check/displacement.h"
#include "check/range_list.h"
#include "check/set_plan.h"
#include "check/verify.h"
#include "speed/region_record.h"

namespace check {

// Ranges of the set's bytes, each within one file, in order: the first of
// them kept, how many there are and the bytes they cover.
struct SetRanges {
    std::vector<ByteRange> first;
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;

    void add(std::uint64_t offset, std::uint64_t length);
    // The ranges of the file that starts at `start` in the set.
    void add_file(const RangeList& ranges, std::uint64_t start);
};

struct SetResult {
    SetPlan plan;
    // What reading each file of the plan found; nothing for those not read.
    std::vector<VerifyResult> parts;
    BlockClasses classes;
    std::uint64_t damaged_bytes = 0;
    std::uint64_t damaged_sections = 0;
    std::uint64_t sections = 0;
    // Damaged and unreadable ranges in the set's offsets.
    SetRanges ranges;
    SetRanges unreadable;
    // Where the first byte of the set that does not hold its data is.
    std::uint64_t holds_data_to = 0;
    // Stretches holding another place's data, in the set's offsets.
    std::vector<DisplacedRange> displaced;
    Displacements displacements;
    std::uint64_t bytes_read = 0;
    double seconds = 0;
    std::vector<speed::Region> regions;
    // Bytes that stayed in the page cache, and why the files were read
    // through it, when they were.
    std::uint64_t undroppable = 0;
    const char* cache_reason = nullptr;

    bool intact() const;
};

// Checks the files of the set in `request.path`; false with `failure` set
// when it cannot be checked at all.
bool check_set(const CheckRequest& request, SetResult& result, std::string& failure);

// The file of the set and the offset in it where the set's `offset` lies.
struct PlaceInSet {
    std::string file;
    std::uint64_t offset = 0;
};
PlaceInSet place_in_set(const SetPlan& plan, std::uint64_t offset);

} // namespace check
