/*
 * Formats a rate as megabytes a second with one decimal, and a duration as hours, minutes and
 * seconds, into a buffer the caller gives.
 */
#include "util/format_rate.h"

#include <cstdint>
#include <cstdio>

#include "util/format_thousands.h"

namespace util {

void format_speed(char* text, std::size_t size, double bytes_per_second, RunEnding end_run)
{
    const double megabytes = bytes_per_second / 1e6;
    // Rounding to whole tenths first carries into the whole part: 9.96 MB/s gives 100 tenths,
    // "10.0 MB/s".
    const auto tenths = static_cast<std::uint64_t>(megabytes * 10 + 0.5);
    std::snprintf(text, size, "%s.%u MB/s", format_thousands(tenths / 10, end_run), static_cast<unsigned>(tenths % 10));
}

void format_duration(char* text, std::size_t size, double seconds)
{
    const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
    std::snprintf(text, size, "%llu:%02u:%02u", static_cast<unsigned long long>(whole / 3600),
                  static_cast<unsigned>(whole / 60 % 60), static_cast<unsigned>(whole % 60));
}

} // namespace util
