#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/random.h>

#include "platform/platform.h"

namespace {

// A read past the page cache reaches the disk in requests of at most so
// many pieces of contiguous memory (254 on a virtio disk): into pages
// scattered over memory, a 2 MiB read went as three requests of under
// 1 MiB, and the checker read at about two thirds of the disk's speed, more
// or less as the machine's memory happened to be broken up. Buffers that
// large therefore start at a huge page and ask the kernel for huge pages,
// each of them one piece.
constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
constexpr std::size_t PAGE = 4096;

void* map_pages(std::size_t length)
{
    void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

// `length` bytes starting at a huge page: mapped with a huge page to spare,
// and the spare cut off either side.
void* map_huge_pages(std::size_t length)
{
    const std::size_t mapped = (length + PAGE - 1) / PAGE * PAGE;
    char* const start = static_cast<char*>(map_pages(mapped + HUGE_PAGE));
    if (start == nullptr)
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    char* const aligned = start + ((HUGE_PAGE - address % HUGE_PAGE) % HUGE_PAGE);
    char* const end = start + mapped + HUGE_PAGE;
    if (aligned > start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    if (aligned + mapped < end)
        munmap(aligned + mapped, static_cast<std::size_t>(end - (aligned + mapped)));
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the buffer works as well, if slower.
    madvise(aligned, mapped, MADV_HUGEPAGE);
#endif
    return aligned;
}

} // namespace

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
    return length >= HUGE_PAGE ? map_huge_pages(length) : map_pages(length);
}

void release_pages(void* pages, std::size_t length)
{
    munmap(pages, length);
}

} // namespace platform
