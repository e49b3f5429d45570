#include "disk/write_behind.h"

#include <algorithm>

namespace disk {

namespace {

// A step the volume does not take leaves the writing as it was before:
// nothing more is tried.
bool went_well(WriteBehind& behind, platform::DiskStep step)
{
    if (step == platform::DiskStep::unsupported)
        behind.active = false;
    if (step == platform::DiskStep::failed)
        behind.failed = true;
    return step != platform::DiskStep::failed;
}

} // namespace

WriteBehind begin_write_behind(FileHandle file, std::uint64_t window)
{
    WriteBehind behind;
    behind.file = file;
    behind.window = window;
    return behind;
}

bool note_written(WriteBehind& behind, std::uint64_t written)
{
    if (behind.failed)
        return false;
    while (behind.active && written - behind.started >= behind.window) {
        if (!went_well(behind, platform::start_writeback(behind.file, behind.started, behind.window)))
            return false;
        behind.started += behind.window;
    }
    // The window before the one just started has had the time the last
    // window took to be written: it is mostly on the disk by now.
    while (behind.active && behind.started - behind.on_disk > behind.window) {
        if (!went_well(behind, platform::wait_for_writeback(behind.file, behind.on_disk, behind.window)))
            return false;
        if (!behind.active)
            break;
        platform::drop_cached_range(behind.file, behind.on_disk, behind.window);
        behind.on_disk += behind.window;
    }
    return true;
}

bool finish_write_behind(WriteBehind& behind, std::uint64_t written)
{
    if (behind.failed)
        return false;
    // Asked even where writeback was refused: a volume without it may still
    // keep data in a cache of its own.
    if (!went_well(behind, platform::sync_file_data(behind.file)))
        return false;
    behind.on_disk = std::max(behind.on_disk, written);
    // What is left cached of the file is on the disk now, and of no more use
    // to the writer than the rest.
    platform::drop_cached_range(behind.file, 0, 0);
    return true;
}

std::uint64_t bytes_kept(const WriteBehind& behind, std::uint64_t written)
{
    return behind.failed ? std::min(behind.on_disk, written) : written;
}

} // namespace disk
