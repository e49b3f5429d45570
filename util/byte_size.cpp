#include "util/byte_size.h"

#include <cstring>

namespace util {

namespace {

// The letter of a unit and the power of 1000 or 1024 it stands for.
struct Prefix {
    char letter;
    // Its lower-case letter means the same.
    bool lower_case_too;
    int power;
};

constexpr Prefix PREFIXES[] = {
    {'K', true, 1}, {'M', true, 2}, {'G', true, 3}, {'T', true, 4}, {'P', false, 5},
};

const Prefix* prefix_of(char letter)
{
    for (const Prefix& prefix : PREFIXES)
        if (letter == prefix.letter || (prefix.lower_case_too && letter == prefix.letter - 'A' + 'a'))
            return &prefix;
    return nullptr;
}

// What may follow the letter: nothing or "iB" for powers of 1024, "B" or
// "D" (decimal) for powers of 1000; 0 for anything else.
std::uint64_t base_after_letter(const char* rest)
{
    if (*rest == '\0' || std::strcmp(rest, "iB") == 0)
        return 1024;
    if (std::strcmp(rest, "B") == 0 || std::strcmp(rest, "D") == 0)
        return 1000;
    return 0;
}

// The bytes a unit stands for; 0 for no unit that is taken.
std::uint64_t unit_bytes(const char* unit)
{
    if (*unit == '\0')
        return 1;
    const Prefix* prefix = prefix_of(*unit);
    const std::uint64_t base = prefix != nullptr ? base_after_letter(unit + 1) : 0;
    if (base == 0)
        return 0;
    std::uint64_t bytes = 1;
    for (int i = 0; i < prefix->power; ++i)
        bytes *= base;
    return bytes;
}

} // namespace

bool parse_whole_number(const char* text, std::uint64_t largest, std::uint64_t& value)
{
    value = 0;
    if (*text == '\0')
        return false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9')
            return false;
        const auto digit = static_cast<std::uint64_t>(*text - '0');
        if (value > (largest - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

bool parse_byte_size(const char* text, std::uint64_t& bytes)
{
    std::uint64_t number = 0;
    const char* unit = text;
    for (; *unit >= '0' && *unit <= '9'; ++unit) {
        const auto digit = static_cast<std::uint64_t>(*unit - '0');
        if (number > (UINT64_MAX - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    const std::uint64_t multiplier = unit_bytes(unit);
    if (unit == text || multiplier == 0 || number > UINT64_MAX / multiplier)
        return false;
    bytes = number * multiplier;
    return true;
}

const char* byte_size_units()
{
    return "K, M, G, T, P and KiB, MiB, GiB, TiB, PiB are powers of 1024; KB, MB, GB, TB, PB and KD, MD, GD, "
           "TD, PD powers of 1000; k, m, g, t are K, M, G, T";
}

} // namespace util
