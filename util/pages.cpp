/*
 * Holds platform-allocated pages as a move-only owner that gives them back in its destructor, or
 * when another holder's pages are moved into it.
 */
#include "util/pages.h"

#include <utility>

#include "platform/platform.h"

namespace util {

// A failed allocation leaves the length at zero, so length() never reports bytes that are not
// there.
Pages::Pages(std::size_t length) : data_(platform::allocate_pages(length)), length_(data_ != nullptr ? length : 0)
{
}

Pages::~Pages()
{
    release();
}

Pages::Pages(Pages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), length_(std::exchange(other.length_, 0))
{
}

Pages& Pages::operator=(Pages&& other) noexcept
{
    // A self-move is skipped, since releasing first would free the pages being kept.
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        length_ = std::exchange(other.length_, 0);
    }
    return *this;
}

void Pages::release()
{
    if (data_ != nullptr)
        platform::release_pages(data_, length_);
    data_ = nullptr;
    length_ = 0;
}

} // namespace util
