/*
 * Turns a value into comma-grouped digits held in one static buffer, which is allocated on the
 * first call and overwritten by every call after it.
 */
#include "util/format_thousands.h"

#include <cstring>
#include <string>

#include "text/number_text.h"
#include "util/alloc_or_abort.h"

namespace util {

static constexpr std::size_t RESULT_BUFFER_BYTES = 264;

const char* format_thousands(std::uint64_t value, RunEnding end_run)
{
    static char* result = nullptr;
    if (result == nullptr)
        result = static_cast<char*>(alloc_or_abort(RESULT_BUFFER_BYTES / 4, end_run));
    std::memset(result, 0, RESULT_BUFFER_BYTES);

    const std::string digits = text::grouped(value);
    // The terminating null is copied too, so the buffer reads as a C string.
    std::memcpy(result, digits.c_str(), digits.size() + 1);
    return result;
}

} // namespace util
