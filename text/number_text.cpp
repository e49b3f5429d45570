/*
 * Formats numbers with fixed digits and separators, whatever the locale. grouped puts commas into
 * the decimal digits. with_point scales a value to a whole count of tenths, hundredths and so on,
 * then splits it into the whole part and a zero-padded fraction. The rate, duration and count
 * helpers build on these.
 */
#include "text/number_text.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace text {

std::string grouped(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    // Commas go in from the right, every three digits; an insert at a lower index leaves the
    // positions still to visit in place: 1234567 gives "1,234,567".
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

namespace {

std::uint64_t power_of_ten(int exponent)
{
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// The whole part grouped or not, then the decimals.
std::string with_point(double value, int decimals, bool group)
{
    const std::uint64_t scale = power_of_ten(decimals);
    // Rounding once, on the scaled number, carries into the whole part: 9.96 with one decimal
    // gives 100 tenths, "10.0". A negative value counts as 0.
    const auto scaled = static_cast<std::uint64_t>(std::llround(std::max(value, 0.0) * static_cast<double>(scale)));
    std::string text = group ? grouped(scaled / scale) : std::to_string(scaled / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(scaled % scale);
        // Zeros on the left keep the fraction's width: 3 hundredths gives ".03".
        text += "." + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    return text;
}

} // namespace

std::string fixed(double value, int decimals)
{
    return with_point(value, decimals, false);
}

std::string fixed_grouped(double value, int decimals)
{
    return with_point(value, decimals, true);
}

std::string megabytes_per_second(double bytes_per_second)
{
    return fixed_grouped(bytes_per_second / 1e6, 1) + " MB/s";
}

std::string duration(double seconds)
{
    // Hours are not wrapped: 90000 seconds gives "25:00:00".
    const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
    char text[48];
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02u:%02u", whole / 3600, static_cast<unsigned>(whole / 60 % 60),
                  static_cast<unsigned>(whole % 60));
    return text;
}

std::string byte_count(std::uint64_t count)
{
    return counted(count, "byte", "bytes");
}

std::string counted(std::uint64_t count, const char* one, const char* many)
{
    return grouped(count) + " " + (count == 1 ? one : many);
}

} // namespace text
