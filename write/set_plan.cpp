#include "write/set_plan.h"

#include "platform/platform.h"

namespace writer {

std::uint64_t part_size_within(std::uint64_t largest_file)
{
    if (largest_file == UINT64_MAX)
        return NO_PART_LIMIT;
    const std::uint64_t sections = largest_file / format::DEFAULT_SECTION_SIZE;
    return (sections > 0 ? sections : 1) * format::DEFAULT_SECTION_SIZE;
}

std::uint64_t default_part_size(const char* directory)
{
    return part_size_within(platform::largest_file_size(directory));
}

std::uint64_t part_count(std::uint64_t total, std::uint64_t part_size)
{
    return total / part_size + (total % part_size != 0 ? 1 : 0);
}

std::string part_name(std::uint64_t number)
{
    std::string name = std::to_string(number + 1);
    name.insert(0, name.size() < 6 ? 6 - name.size() : 0, '0');
    return name + ".fgd";
}

std::string part_path(const std::string& directory, std::uint64_t number)
{
    return path_in(directory, part_name(number));
}

std::string path_in(const std::string& directory, const std::string& name)
{
    // Windows takes either slash; a directory given with one needs no second.
    const bool ends_in_slash = !directory.empty() && (directory.back() == '/' || directory.back() == '\\');
    return directory + (ends_in_slash ? "" : "/") + name;
}

format::FileLayout part_layout(const format::FileLayout& set, std::uint32_t number, std::uint64_t start,
                               std::uint64_t size)
{
    format::FileLayout part = set;
    const format::SectionPlan plan = format::sections_for(size);
    part.file_size = size;
    part.section_size = plan.section_size;
    part.letter_period = plan.letter_period;
    part.file_number = number;
    part.file_start = start;
    return part;
}

} // namespace writer
