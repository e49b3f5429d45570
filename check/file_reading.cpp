/*
 * Adds up short reads until the count is reached; a read of zero bytes ends it early at the file's
 * end and still returns true.
 */
#include "check/file_reading.h"

namespace check {

bool read_fully(FileHandle file, unsigned char* buffer, std::uint32_t length, std::uint32_t& got)
{
    got = 0;
    while (got < length) {
        std::uint32_t count = 0;
        if (!platform::read_file(file, buffer + got, length - got, count))
            return false;
        if (count == 0)
            break;
        got += count;
    }
    return true;
}

} // namespace check
