#include "check/sightings.h"

#include <cstring>

#include "generate/checkpoint.h"

namespace check {

namespace {

bool is_digit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

// The section number whose digits end right before `mark`, the " X " at
// `mark`; false when there is none that fits 31 bits.
bool number_before(const unsigned char* bytes, std::size_t mark, std::int32_t& number)
{
    std::size_t start = mark;
    while (start > 0 && mark - start < format::CHECKPOINT_NUMBER_FIELD && is_digit(bytes[start - 1]))
        --start;
    if (start == mark)
        return false;
    std::int64_t value = 0;
    for (std::size_t i = start; i < mark; ++i)
        value = value * 10 + (bytes[i] - '0');
    if (value > INT32_MAX)
        return false;
    number = static_cast<std::int32_t>(value);
    return true;
}

// Whether the record for `number` stands at `start` (which may lie before
// the first byte, by blanks of the number field only), whole to its
// terminating zero.
bool record_stands_at(const unsigned char* bytes, std::size_t length, std::int64_t start, std::int32_t number,
                      std::uint32_t section_size)
{
    char record[format::CHECKPOINT_RECORD_MAX];
    const auto record_length = static_cast<std::int64_t>(format::write_checkpoint(record, number, section_size) + 1);
    if (record_length > static_cast<std::int64_t>(format::CHECKPOINT_RECORD_MAX) ||
        start + record_length > static_cast<std::int64_t>(length))
        return false;
    const std::int64_t cut = start < 0 ? -start : 0;
    for (std::int64_t i = 0; i < cut; ++i)
        if (record[i] != ' ')
            return false;
    return std::memcmp(record + cut, bytes + (start + cut), static_cast<std::size_t>(record_length - cut)) == 0;
}

} // namespace

std::vector<Sighting> find_checkpoints(const unsigned char* bytes, std::size_t length, std::int64_t offset,
                                       std::uint32_t section_size)
{
    std::vector<Sighting> found;
    if (section_size == 0)
        return found;
    // Spaces are rare in every fill but in checkpoints: each is looked at
    // as the one before a checkpoint's X.
    for (std::size_t i = 1; i + 2 < length; ++i) {
        const void* space = std::memchr(bytes + i, ' ', length - 2 - i);
        if (space == nullptr)
            break;
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(space) - bytes);
        std::int32_t number = 0;
        if (bytes[i + 1] != 'X' || bytes[i + 2] != ' ' || !number_before(bytes, i, number))
            continue;
        const std::int64_t start = static_cast<std::int64_t>(i) - static_cast<std::int64_t>(format::CHECKPOINT_NUMBER_FIELD);
        if (record_stands_at(bytes, length, start, number, section_size))
            found.push_back({offset + start, static_cast<std::uint64_t>(number) * section_size});
    }
    return found;
}

} // namespace check
