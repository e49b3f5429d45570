// Where the checker's bytes come from: the file, or a stream, read from
// start to end, with pieces read again at their offsets when a read fails.
// A test puts its own in the place of the file's to make reads fail.
#pragma once

#include <cstdint>

namespace check {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The next `length` bytes (at most the longest piece the source was made
    // for) in one piece; `got` is fewer at the end. Null when a read failed.
    virtual const unsigned char* next(std::uint32_t length, std::uint32_t& got) = 0;

    // Reads up to `length` bytes at `offset` into `data`, one request; false
    // when the read failed or the source has no offsets (a stream).
    virtual bool read_at(std::uint64_t offset, unsigned char* data, std::uint32_t length, std::uint32_t& got) = 0;

    // next() goes on from `offset`, past bytes that could not be read; false
    // when it cannot (a stream).
    virtual bool resume_at(std::uint64_t offset) = 0;

    // Why the last read failed, in a few words.
    virtual const char* failure() const = 0;
};

} // namespace check
