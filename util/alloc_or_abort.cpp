#include "util/alloc_or_abort.h"

#include <cstdio>
#include <cstdlib>

// The message names this file and line: the source position a user reports.
void* alloc_or_abort(std::size_t count, RunEnding end_run)
{
    void* block = std::malloc(count * 4);
    if (block == nullptr) {
        // Kept on line 12, where it has always been.
        std::fprintf(stderr, "\n%s\n%d\nnot enough memory for buffer\n", __FILE__, __LINE__);
        end_run(7);
    }
    return block;
}
