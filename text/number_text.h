// Numbers as text, the same whatever the locale: reports, progress lines
// and pictures read alike on every machine. Every program prints its
// numbers through these; the interactive program's format_thousands keeps
// its own buffer over `grouped`.
#pragma once

#include <cstdint>
#include <string>

namespace text {

// `value` in decimal digits with a comma between the groups of three.
std::string grouped(std::uint64_t value);

// A value of at least 0 with `decimals` digits after a point, rounded;
// `fixed_grouped` puts commas between the groups of the whole part.
std::string fixed(double value, int decimals);
std::string fixed_grouped(double value, int decimals);

// A rate of bytes a second as megabytes a second, one decimal, grouped:
// "1,234.5 MB/s".
std::string megabytes_per_second(double bytes_per_second);

// Seconds, rounded, as hours, minutes and seconds: "1:02:03".
std::string duration(double seconds);

// "1 byte", "2 bytes", "1,000,000 bytes".
std::string byte_count(std::uint64_t count);

// `count` grouped, then `one` or `many` after it: "1 section", "5 sections".
std::string counted(std::uint64_t count, const char* one, const char* many);

} // namespace text
