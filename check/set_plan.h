// What a set of files should be, as the marks of the files found say: the
// run's tag, the set's size, the size of its files, and for every file the
// set should have where it lies in the set and what it was found to hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/check_settings.h"
#include "check/mark_survey.h"

namespace check {

// A file of the set found in its directory, and what its samples' marks say.
struct FoundPart {
    std::string name;
    std::uint64_t size = 0;
    MarkSurvey marks;
};

struct SetPart {
    std::string name;
    // Its place in the set: the number in its name less one.
    std::uint64_t number = 0;
    std::uint64_t start = 0;
    std::uint64_t expected_size = 0;
    bool present = false;
    std::uint64_t size = 0;
    MarkSurvey marks;
    // Present, but past the end the set's size gives.
    bool past_the_end = false;

    // Not there, though the set reaches into it.
    bool missing() const { return !present && !past_the_end; }
    // Its marks name another run, or none was found in it.
    bool foreign(std::uint64_t tag) const { return present && (!marks.found || marks.tag != tag); }
    // Its marks name another file of the run.
    bool holds_another(std::uint64_t tag) const
    {
        return present && marks.found && marks.tag == tag && marks.file_number != number;
    }
};

struct SetPlan {
    // False when no file holds a mark of the random fill: nothing tells
    // what the set should be.
    bool recognised = false;
    std::uint64_t tag = 0;
    // 0: written until the volume was full; the last file's size is then
    // whatever it holds.
    std::uint64_t set_size = 0;
    std::uint64_t part_size = 0;
    // Every file the set should have, present or not, then those found past
    // its end; in order.
    std::vector<SetPart> parts;
    std::uint64_t expected_size = 0;

    // The files the set's size reaches into, the first of `parts`.
    std::size_t files_in_set() const;
};

// The set the files found (named as platform::set_part_names gives them,
// in order) are of; the tag the user stated outweighs the marks.
SetPlan plan_set(const std::vector<FoundPart>& found, const StatedSettings& stated);

} // namespace check
