// Writes a file's sections one after the other, each whole, keeping them on
// their way to the disk, and stops at the first failure or at a signal that
// asks the process to end: the file then holds whole sections.
#pragma once

#include <cstdint>

#include "companion/progress_line.h"
#include "generate/section_builder.h"
#include "platform/platform.h"
#include "speed/region_record.h"
#include "util/pages.h"

namespace writer {

enum class WritingEnd { complete, volume_full, failed, interrupted };

struct WritingResult {
    WritingEnd end = WritingEnd::complete;
    // The bytes the writes took, and of them those known to be on the disk
    // (all of them unless writeback failed).
    std::uint64_t written = 0;
    std::uint64_t kept = 0;
    // A failure: what kind, and in a few words.
    platform::WriteFailure failure = platform::WriteFailure::other;
    const char* reason = "";
    // An interruption: the signal that asked for it.
    int signal_number = 0;
};

// Pages for the sections of `layout`, and of any file whose sections are no
// longer; not allocated after telling there is no memory for them.
util::Pages section_pages(const format::FileLayout& layout);

// Writes the sections `builder` makes to `file`, from the start, timing each
// in `regions`; `start` is where the file begins in what `progress` and
// `regions` count (the bytes of a set's earlier files; 0 for a file alone).
// With `to_disk`, the data is kept on its way to the disk and is there when
// the result is complete or the volume full; an interruption does not wait
// for it. Without, the writes are all (a pipe has no disk).
WritingResult write_sections(FileHandle file, bool to_disk, format::SectionBuilder& builder,
                             companion::ProgressLine& progress, speed::RegionRecord& regions, std::uint64_t start);

} // namespace writer
