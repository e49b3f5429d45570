#include "util/alloc_or_abort.h"

#include <cstdio>
#include <cstdlib>

namespace util {
// Reports quote the message's file and line, 12: the print stays on it.
void* alloc_or_abort(std::size_t count, RunEnding end_run)
{
    void* block = std::malloc(count * 4);
    if (block == nullptr) {
        std::fprintf(stderr, "\n%s\n%d\nnot enough memory for buffer\n", __FILE__, __LINE__);
        end_run(7);
    }
    return block;
}

} // namespace util
