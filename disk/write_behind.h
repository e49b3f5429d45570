// Keeps a file being written on its way to the disk: writeback of each
// window of the file is started once the window is full, and a window that
// lies a whole window behind the writing is waited for and dropped from the
// page cache. The page cache then holds a few windows of the file, however
// large it grows, and the disk is kept busy all along. The writer calls in
// between its writes; nothing runs on its own.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace disk {

// Large enough that the disk gets long requests and the calls cost nothing
// against the writes; small enough that the few windows kept cached stay
// far below what the machine caches for everything else.
inline constexpr std::uint64_t WRITE_BEHIND_WINDOW = std::uint64_t{32} << 20;

struct WriteBehind {
    FileHandle file = INVALID_HANDLE_VALUE;
    std::uint64_t window = WRITE_BEHIND_WINDOW;
    // Writeback was started for the bytes before `started`; those before
    // `on_disk` are known to be on the disk.
    std::uint64_t started = 0;
    std::uint64_t on_disk = 0;
    // Off once the platform or the volume does none of it.
    bool active = true;
    // Writeback failed; the kernel tells that once, so it is kept here.
    bool failed = false;
};

WriteBehind begin_write_behind(FileHandle file, std::uint64_t window = WRITE_BEHIND_WINDOW);

// To be called after every write, with the bytes written so far. False once
// writeback has failed: the writing should stop.
bool note_written(WriteBehind& behind, std::uint64_t written);

// Waits until the `written` bytes are on the disk, unless writeback failed
// already. False when they are not all there.
bool finish_write_behind(WriteBehind& behind, std::uint64_t written);

// The bytes a write error reports as written: `written`, or fewer once
// writeback showed that fewer reached the disk.
std::uint64_t bytes_kept(const WriteBehind& behind, std::uint64_t written);

} // namespace disk
