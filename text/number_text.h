// Numbers as text, the same whatever the locale: the picture and the
// summary line read alike on every machine.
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

} // namespace text
