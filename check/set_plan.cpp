#include "check/set_plan.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "companion/set_files.h"

namespace check {

namespace {

// The value most files give; a tie goes to the smallest.
template <typename Value>
Value most_given(const std::map<Value, std::uint64_t>& votes)
{
    Value best{};
    std::uint64_t most = 0;
    for (const auto& [value, count] : votes)
        if (count > most) {
            best = value;
            most = count;
        }
    return best;
}

// A file of another run is outvoted by the set's own; where as many files
// name each, the tag more marks agree on.
std::uint64_t voted_tag(const std::vector<FoundPart>& found)
{
    std::map<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> votes;
    for (const FoundPart& part : found)
        if (part.marks.found) {
            ++votes[part.marks.tag].first;
            votes[part.marks.tag].second += part.marks.marks;
        }
    std::uint64_t tag = 0;
    std::pair<std::uint64_t, std::uint64_t> most{0, 0};
    for (const auto& [candidate, count] : votes)
        if (count > most) {
            tag = candidate;
            most = count;
        }
    return tag;
}

std::uint64_t voted_set_size(const std::vector<FoundPart>& found, std::uint64_t tag)
{
    std::map<std::uint64_t, std::uint64_t> votes;
    for (const FoundPart& part : found)
        if (part.marks.found && part.marks.tag == tag)
            ++votes[part.marks.set_size];
    return most_given(votes);
}

// Every file but the last has the part size, so a file's start is its
// number of them: told by any file of the run but the first, whatever its
// own length now. A set whose only file of the run found is the first
// has it as its length.
std::uint64_t voted_part_size(const std::vector<FoundPart>& found, std::uint64_t tag, std::uint64_t set_size)
{
    std::map<std::uint64_t, std::uint64_t> votes;
    for (const FoundPart& part : found) {
        const MarkSurvey& marks = part.marks;
        if (marks.found && marks.tag == tag && marks.file_number > 0 && marks.file_start % marks.file_number == 0)
            ++votes[marks.file_start / marks.file_number];
    }
    if (!votes.empty())
        return most_given(votes);
    for (const FoundPart& part : found)
        if (part.marks.found && part.marks.tag == tag && part.marks.file_number == 0)
            return set_size > 0 && part.size > set_size ? set_size : part.size;
    return found.front().size;
}

std::uint64_t number_of(const std::string& name)
{
    return std::strtoull(name.c_str(), nullptr, 10) - 1;
}

SetPart part_of(const SetPlan& plan, std::uint64_t number, std::uint64_t last_found_size)
{
    SetPart part;
    part.name = companion::part_name(number);
    part.number = number;
    part.start = number * plan.part_size;
    if (plan.set_size == 0)
        part.expected_size = last_found_size;
    else if (part.start < plan.set_size)
        part.expected_size = std::min(plan.part_size, plan.set_size - part.start);
    else
        part.past_the_end = true;
    return part;
}

// The files the set should have: as many as its size takes, or up to the
// last one found when its size is not known.
std::uint64_t parts_in(const SetPlan& plan, std::uint64_t highest_found)
{
    if (plan.set_size == 0 || plan.part_size == 0)
        return highest_found + 1;
    return (plan.set_size + plan.part_size - 1) / plan.part_size;
}

} // namespace

std::size_t SetPlan::files_in_set() const
{
    std::size_t files = 0;
    while (files < parts.size() && !parts[files].past_the_end)
        ++files;
    return files;
}

SetPlan plan_set(const std::vector<FoundPart>& found, const StatedSettings& stated)
{
    SetPlan plan;
    bool marked = false;
    for (const FoundPart& part : found)
        marked = marked || part.marks.found;
    if (found.empty() || (!marked && !stated.has_tag))
        return plan;
    plan.tag = stated.has_tag ? stated.tag : voted_tag(found);
    plan.set_size = voted_set_size(found, plan.tag);
    plan.part_size = voted_part_size(found, plan.tag, plan.set_size);
    plan.recognised = plan.part_size > 0;
    if (!plan.recognised)
        return plan;
    const std::uint64_t highest = number_of(found.back().name);
    const std::uint64_t count = std::max(parts_in(plan, highest), highest + 1);
    std::size_t next = 0;
    for (std::uint64_t number = 0; number < count; ++number) {
        const bool present = next < found.size() && number_of(found[next].name) == number;
        SetPart part = part_of(plan, number, present && number == highest ? found[next].size : plan.part_size);
        if (present) {
            part.present = true;
            part.size = found[next].size;
            part.marks = found[next].marks;
            ++next;
        }
        if (!part.past_the_end)
            plan.expected_size = part.start + part.expected_size;
        plan.parts.push_back(std::move(part));
    }
    return plan;
}

} // namespace check
