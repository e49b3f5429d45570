#include "util/byte_size.h"

#include <cstring>

namespace util {

namespace {

struct Unit {
    const char* name;
    std::uint64_t bytes;
};

constexpr std::uint64_t KILO = 1000;
constexpr std::uint64_t KIBI = 1024;

constexpr Unit UNITS[] = {
    {"", 1},
    {"K", KILO},
    {"M", KILO * KILO},
    {"G", KILO * KILO * KILO},
    {"T", KILO * KILO * KILO * KILO},
    {"KiB", KIBI},
    {"MiB", KIBI * KIBI},
    {"GiB", KIBI * KIBI * KIBI},
    {"TiB", KIBI * KIBI * KIBI * KIBI},
};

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
    const char* cursor = text;
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
        const auto digit = static_cast<std::uint64_t>(*cursor - '0');
        if (number > (UINT64_MAX - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    if (cursor == text)
        return false;
    for (const Unit& unit : UNITS) {
        if (std::strcmp(cursor, unit.name) != 0)
            continue;
        if (number > UINT64_MAX / unit.bytes)
            return false;
        bytes = number * unit.bytes;
        return true;
    }
    return false;
}

} // namespace util
