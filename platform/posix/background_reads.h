// Reads the kernel makes while the caller works: io_uring where the kernel
// offers it, else its older asynchronous reads; neither, and reads are made
// by the caller at once.
#pragma once

#include <cstdint>

namespace background_reads {

// Hands the read of `length` bytes at `offset` of `file` into `data` to the
// kernel; false when no way of reading in the background is there or the
// kernel refused this one.
bool start(int file, void* data, std::uint32_t length, std::uint64_t offset);

// Waits for any one read handed over to end: the buffer it filled and its
// result (the bytes read, or minus the error number). False when waiting
// failed, with errno set.
bool wait_for_one(const void*& data, std::int64_t& result);

} // namespace background_reads
