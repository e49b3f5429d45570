/*
 * Works out how a set is cut: a part size in whole sections from the volume's largest file, how
 * many parts a total needs, each part's path, and each part's layout within the set.
 */
#include "write/set_plan.h"

#include "companion/set_files.h"
#include "platform/platform.h"
#include "text/number_text.h"

namespace writer {

std::uint64_t part_size_within(std::uint64_t largest_file)
{
    if (largest_file == UINT64_MAX)
        return NO_PART_LIMIT;
    // The limit is rounded down to whole sections, with one section at least. With sections of
    // 1,000,000 bytes, a limit of 4,294,967,295 gives 4,294,000,000, and a limit of 500 gives
    // 1,000,000.
    const std::uint64_t sections = largest_file / format::DEFAULT_SECTION_SIZE;
    return (sections > 0 ? sections : 1) * format::DEFAULT_SECTION_SIZE;
}

std::uint64_t default_part_size(const char* directory)
{
    return part_size_within(platform::largest_file_size(directory));
}

std::uint64_t part_count(std::uint64_t total, std::uint64_t part_size)
{
    // This is a ceiling division that cannot overflow: 2,500,000 bytes in parts of 1,000,000 take
    // 2 + 1 = 3 parts, and 0 bytes take none. part_size must not be 0.
    return total / part_size + (total % part_size != 0 ? 1 : 0);
}

std::string files_in_words(std::uint64_t count)
{
    return count == 1 ? "1 file" : text::grouped(count) + " files";
}

std::string part_path(const std::string& directory, std::uint64_t number)
{
    return companion::path_in(directory, companion::part_name(number));
}

format::FileLayout part_layout(const format::FileLayout& set, std::uint32_t number, std::uint64_t start,
                               std::uint64_t size)
{
    format::FileLayout part = set;
    // The sections are planned from the part's own size, so a short last part gets the sections a
    // file of that size gets.
    const format::SectionPlan plan = format::sections_for(size);
    part.file_size = size;
    part.section_size = plan.section_size;
    part.letter_period = plan.letter_period;
    part.file_number = number;
    part.file_start = start;
    return part;
}

} // namespace writer
