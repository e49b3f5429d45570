// The files of a set as both companions name them: the writer creates them
// under these names, the checker finds them by them.
#pragma once

#include <cstdint>
#include <string>

namespace companion {

// The name of file `number` of a set, from 0: "000001.fgd" for 0.
std::string part_name(std::uint64_t number);

// The path of the file `name` in `directory`, joined by a slash, which
// Windows takes too; a directory named with a separator at its end needs
// no second one.
std::string path_in(const std::string& directory, const std::string& name);

} // namespace companion
