/*
 * Names the files of a set by number and joins them to a directory.
 */
#include "companion/set_files.h"

#include <cstdio>

namespace companion {

std::string part_name(std::uint64_t number)
{
    char name[32];
    // Numbered from one and padded to six digits: number 41 gives "000042.fgd".
    std::snprintf(name, sizeof name, "%06llu.fgd", static_cast<unsigned long long>(number + 1));
    return name;
}

std::string path_in(const std::string& directory, const std::string& name)
{
    const bool needs_separator = !directory.empty() && directory.back() != '/' && directory.back() != '\\';
    return directory + (needs_separator ? "/" : "") + name;
}

} // namespace companion
