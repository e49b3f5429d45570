#include "check/sightings.h"

#include <cstring>

#include "check/checkpoint_reader.h"
#include "generate/checkpoint.h"

namespace check {

std::vector<Sighting> find_checkpoints(const unsigned char* bytes, std::size_t length, std::uint64_t offset,
                                       std::uint32_t section_size)
{
    std::vector<Sighting> found;
    // Spaces are rare in every fill but in checkpoints: each is looked at
    // as the one before a checkpoint's X.
    for (std::size_t i = format::CHECKPOINT_NUMBER_FIELD; i + 2 < length; ++i) {
        const void* space = std::memchr(bytes + i, ' ', length - 2 - i);
        if (space == nullptr)
            break;
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(space) - bytes);
        if (bytes[i + 1] != 'X' || bytes[i + 2] != ' ')
            continue;
        const std::size_t start = i - format::CHECKPOINT_NUMBER_FIELD;
        std::int32_t number = 0;
        std::uint32_t size = 0;
        if (read_checkpoint(bytes + start, length - start, number, size) && number >= 0 && size == section_size)
            found.push_back({offset + start, static_cast<std::uint64_t>(number) * section_size});
    }
    return found;
}

} // namespace check
