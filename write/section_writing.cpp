#include "write/section_writing.h"

#include "disk/write_behind.h"
#include "text/number_text.h"
#include "write/sections_ahead.h"
#include "write/output_target.h"

namespace writer {

namespace {

// The smallest page the systems cache a file in.
constexpr std::uint64_t PAGE = 4096;

// A volume close to full refuses a large write whole once the blocks it
// would take at a time are not all free, though smaller writes still fit:
// it counts as full only once the rest of the page the file ends in is
// refused too.
bool write_to_page_end(FileHandle file, const char* data, std::uint32_t length, std::uint64_t offset,
                       std::uint32_t& accepted)
{
    const auto piece = static_cast<std::uint32_t>(PAGE - offset % PAGE);
    return piece < length && platform::write_failure_kind() == platform::WriteFailure::volume_full &&
           platform::write_file(file, data, piece, accepted);
}

// A write takes as much as the volume will: what is left of a section after
// a short one is written next, so the file never holds a section's start
// without its rest unless the volume is full.
bool write_whole(FileHandle file, const char* data, std::uint32_t length, WritingResult& result)
{
    while (length > 0) {
        std::uint32_t accepted = 0;
        if (!platform::write_file(file, data, length, accepted) &&
            !write_to_page_end(file, data, length, result.written, accepted)) {
            result.failure = platform::write_failure_kind();
            result.reason = platform::write_failure();
            return false;
        }
        // A write that takes nothing would repeat without end.
        if (accepted == 0) {
            result.reason = "the volume took no more bytes";
            return false;
        }
        result.written += accepted;
        data += accepted;
        length -= accepted;
    }
    return true;
}

void note_writeback_failure(WritingResult& result)
{
    result.end = WritingEnd::failed;
    result.failure = platform::WriteFailure::other;
    result.reason = "the data did not reach the disk";
}

} // namespace

util::Pages section_pages(const format::FileLayout& layout)
{
    util::Pages pages(format::section_buffer_bytes(layout));
    if (!pages.allocated())
        tell("no memory for a section of " + text::grouped(layout.section_size) + " bytes");
    return pages;
}

WritingResult write_sections(FileHandle file, bool to_disk, format::SectionBuilder& builder,
                             companion::ProgressLine& progress, speed::RegionRecord& regions, std::uint64_t start)
{
    WritingResult result;
    disk::WriteBehind behind = disk::begin_write_behind(file);
    behind.active = to_disk;
    const std::uint64_t sections = format::section_count(builder.layout);
    SectionsAhead ahead(builder);

    for (std::uint64_t k = 0; k < sections && result.end == WritingEnd::complete; ++k) {
        if ((result.signal_number = platform::ending_signal()) != 0) {
            result.end = WritingEnd::interrupted;
            break;
        }
        // A section's time runs from asking for its bytes to its
        // writeback's wait, the speed a user sees.
        const std::uint64_t from = result.written;
        const double started = platform::monotonic_seconds();
        const char* section = ahead.next(k);
        if (!write_whole(file, section, format::section_length(builder.layout, k), result))
            result.end = result.failure == platform::WriteFailure::volume_full ? WritingEnd::volume_full
                                                                                : WritingEnd::failed;
        else if (!disk::note_written(behind, result.written))
            note_writeback_failure(result);
        regions.add_time(start + from, result.written - from, platform::monotonic_seconds() - started);
        companion::show_progress(progress, start + result.written);
    }
    if (result.end == WritingEnd::complete && (result.signal_number = platform::ending_signal()) != 0)
        result.end = WritingEnd::interrupted;

    const bool settled = result.end == WritingEnd::complete || result.end == WritingEnd::volume_full;
    if (settled && to_disk) {
        // The last wait belongs to the bytes not yet known to be on the disk.
        const std::uint64_t waiting_from = behind.on_disk;
        const double started = platform::monotonic_seconds();
        if (!disk::finish_write_behind(behind, result.written))
            note_writeback_failure(result);
        regions.add_wait(start + waiting_from, result.written - waiting_from, platform::monotonic_seconds() - started);
    }
    result.kept = disk::bytes_kept(behind, result.written);
    return result;
}

} // namespace writer
