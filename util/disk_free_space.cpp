/*
 * Asks the platform for the free bytes of a path's volume, and ends the run with status 3 when it
 * cannot.
 */
#include "util/disk_free_space.h"

#include <cstdio>

#include "platform/platform.h"

namespace util {

std::uint64_t disk_free_space(const char* path, RunEnding end_run)
{
    std::uint64_t free_bytes = 0;
    if (!platform::volume_free_space(path, free_bytes)) {
        std::fprintf(stderr, "can't get disk free space\n");
        end_run(3);
    }
    return free_bytes;
}

} // namespace util
