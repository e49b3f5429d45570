/*
 * Readies a directory for a set, in a fixed order. The part size comes first, because the file
 * count check needs it. An earlier set is cleared next, and then the set's total is settled
 * against free space and the most files a set may hold. A single line at the end announces what
 * follows. Each step tells its own reason when it refuses, and the first refusal ends the chain.
 */
#include "write/set_target.h"

#include <vector>

#include "companion/set_files.h"
#include "platform/platform.h"
#include "text/escaped_name.h"
#include "text/number_text.h"
#include "write/output_target.h"
#include "write/set_plan.h"

namespace writer {

namespace {

using text::grouped;

bool choose_part_size(const WriteRequest& request, SetTarget& target)
{
    const std::uint64_t allowed = default_part_size(request.path);
    target.part_size = request.part_size.value_or(allowed);
    // A stated part size equal to the volume's default passes. When the volume sets no limit the
    // default is NO_PART_LIMIT, so every stated size passes.
    if (target.part_size <= allowed)
        return true;
    tell("--part-size " + grouped(target.part_size) + " bytes is more than a file on the volume holding " +
         target.shown_name + " may hold, " + grouped(platform::largest_file_size(request.path)) + " bytes");
    return false;
}

// The earlier set goes whole before the new one is written: none of its
// files may outlast it and pass for a part of it.
bool clear_earlier_set(const WriteRequest& request, const SetTarget& target)
{
    const std::vector<std::string> earlier = platform::set_part_names(request.path);
    // A failed read of the directory shows only in a non-empty media_failure, not in the list, so
    // it is checked before an empty list is taken as "no set".
    if (*platform::media_failure() != '\0') {
        tell("cannot read the directory " + target.shown_name + ": " + platform::media_failure());
        return false;
    }
    if (earlier.empty())
        return true;
    if (!request.force) {
        tell(target.shown_name + " holds a set of files already (" + files_in_words(earlier.size()) + ", " +
             earlier.front() + " to " + earlier.back() + "); --force replaces the set");
        return false;
    }
    for (const std::string& name : earlier)
        platform::remove_file(companion::path_in(request.path, name).c_str());
    // The results of remove_file are not checked; listing the names again finds any file that
    // survived, and one survivor refuses the set.
    if (platform::set_part_names(request.path).empty())
        return true;
    tell("cannot remove the earlier set of files in " + target.shown_name);
    return false;
}

bool settle_set_size(const WriteRequest& request, SetTarget& target)
{
    std::uint64_t available = 0;
    if (!platform::volume_available_space(request.path, available)) {
        tell("cannot tell the free space of the volume holding " + target.shown_name);
        return false;
    }
    // Only a stated size is held to the free space; under --size free the total is what is free.
    if (!request.size_free && request.size > available) {
        tell("--size " + grouped(request.size) + " bytes is more than the " + grouped(available) +
             " bytes free for this user on the volume holding " + target.shown_name);
        return false;
    }
    target.total = request.size_free ? available : request.size;
    if (part_count(target.total, target.part_size) <= MOST_PARTS)
        return true;
    // The smallest part size, in whole sections, that keeps the count within MOST_PARTS. For
    // 1,500,000,000,000 bytes: 1,500,002 bytes a file, rounded up to 2,000,000.
    const std::uint64_t least = part_count(part_count(target.total, MOST_PARTS), format::DEFAULT_SECTION_SIZE) *
                                format::DEFAULT_SECTION_SIZE;
    tell("a set holds at most " + grouped(MOST_PARTS) + " files: " + grouped(target.total) +
         " bytes need --part-size " + grouped(least) + " or more");
    return false;
}

// One line before the writing, as a device's: what is about to be written,
// and where.
void announce_set(const WriteRequest& request, const SetTarget& target)
{
    const std::uint64_t count = part_count(target.total, target.part_size);
    // Without a part limit, a set that holds any bytes counts one file.
    const std::string files = target.part_size == NO_PART_LIMIT
                                  ? files_in_words(count) + ", the volume setting no limit to a file's size"
                                  : files_in_words(count) + " of at most " + grouped(target.part_size) + " bytes";
    // The count is "about" under --size free, because the size of each later file is asked of the
    // volume again while writing.
    if (request.size_free)
        tell("writing a set of files into " + target.shown_name + " until the volume is full: about " + files +
             ", " + grouped(target.total) + " bytes free");
    else
        tell("writing a set of files into " + target.shown_name + ": " + files + ", " + grouped(target.total) +
             " bytes in all");
}

} // namespace

bool prepare_set(const WriteRequest& request, SetTarget& target)
{
    // Set first: every message of the steps below names the directory by it.
    target.shown_name = text::escaped_name(request.path);
    if (!choose_part_size(request, target) || !clear_earlier_set(request, target) ||
        !settle_set_size(request, target))
        return false;
    announce_set(request, target);
    return true;
}

} // namespace writer
