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

struct SetResult {
    SetPlan plan;
    // What reading each file of the plan found; nothing for those not read.
    std::vector<VerifyResult> parts;
    BlockClasses classes;
    std::uint64_t damaged_bytes = 0;
    std::uint64_t damaged_sections = 0;
    std::uint64_t sections = 0;
    // Damaged and unreadable ranges in the set's offsets, the first of them
    // kept, and how many there are in all.
    RangeList ranges{DAMAGE_MERGE_GAP, LISTED};
    std::uint64_t ranges_total = 0;
    RangeList unreadable{0, LISTED};
    std::uint64_t unreadable_total = 0;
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
