// Pages of memory owned by whoever holds them, zero when they come, given
// back when the holder goes: no path needs to release them by hand.
#pragma once

#include <cstddef>

namespace util {

class Pages {
public:
    Pages() = default;
    // At least `length` bytes; allocated() is false when there is no
    // memory for them.
    explicit Pages(std::size_t length);
    ~Pages();
    Pages(Pages&& other) noexcept;
    Pages& operator=(Pages&& other) noexcept;
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    bool allocated() const { return data_ != nullptr; }
    char* data() const { return static_cast<char*>(data_); }
    unsigned char* bytes() const { return static_cast<unsigned char*>(data_); }
    std::size_t length() const { return length_; }

private:
    void release();

    void* data_ = nullptr;
    std::size_t length_ = 0;
};

} // namespace util
