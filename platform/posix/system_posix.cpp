#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/random.h>

#include "platform/platform.h"

namespace platform {

char** utf8_arguments(int&, char** argv)
{
    // The arguments are the bytes the caller gave; names are UTF-8 as the
    // file system takes them.
    return argv;
}

void print(std::FILE* stream, const char* format, ...)
{
    // A terminal shows UTF-8 itself.
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
}

const char* os_variable()
{
    return std::getenv("OS");
}

bool large_files_without_os()
{
    return true;
}

bool random_bits(std::uint64_t& bits)
{
    return getrandom(&bits, sizeof bits, 0) == static_cast<ssize_t>(sizeof bits);
}

void* allocate_pages(std::size_t length)
{
    void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void release_pages(void* pages, std::size_t length)
{
    munmap(pages, length);
}

} // namespace platform
