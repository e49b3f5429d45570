// Two messages print the source line they stand on, and users quote it in
// their reports: the numbers must not move when the code around them does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "dialogue/size_negotiation.h"
#include "util/alloc_or_abort.h"

// Huge requests must come back empty here, as they do from the C library,
// rather than stop a sanitizer's run.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {

[[noreturn]] void exit_with(int status)
{
    std::fflush(stderr);
    std::_Exit(status);
}

// Room for a few more megabytes of mappings, and no more: a section
// buffer of gigabytes then cannot be had.
void limit_address_space()
{
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const auto bytes = static_cast<rlim_t>(pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));
    const rlimit limit{bytes + (rlim_t{64} << 20), bytes + (rlim_t{64} << 20)};
    setrlimit(RLIMIT_AS, &limit);
}

TEST(SourcePositionDeathTest, TheSmallBlockGuardNamesLine12)
{
    // A sanitizer may warn of the failed request before the message.
    EXPECT_EXIT(util::alloc_or_abort(SIZE_MAX / 8, exit_with), testing::ExitedWithCode(7),
                "\nutil/alloc_or_abort.cpp\n12\nnot enough memory for buffer\n$");
}

TEST(SourcePositionDeathTest, TheSectionBufferFailureNamesLine92)
{
    // Its message goes to standard output, which a death test does not see.
    const auto fail_to_allocate = [] {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        limit_address_space();
        interactive::allocate_section_buffer(UINT32_MAX);
    };
    EXPECT_EXIT(fail_to_allocate(), testing::ExitedWithCode(1), "\nLine: 92 Buffer Allocation Failed\n$");
}

} // namespace
