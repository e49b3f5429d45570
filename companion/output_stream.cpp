/*
 * Flushes a stream and reports whether any write to it failed.
 */
#include "companion/output_stream.h"

namespace companion {

bool all_written(std::FILE* stream)
{
    return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

} // namespace companion
