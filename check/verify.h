// Reads the file section by section and compares every byte with the
// section the writer would have made; a section that cannot be read is
// read again in small pieces, and the check goes on after it. It finds and
// returns; the reports tell.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "check/block_tally.h"
#include "check/byte_source.h"
#include "check/check_settings.h"
#include "check/damage.h"
#include "check/displacement.h"
#include "companion/progress_line.h"
#include "speed/region_record.h"

namespace check {

// The size of a stream, known only once its end has come (no file is as
// large: file offsets are signed).
inline constexpr std::uint64_t UNKNOWN_SIZE = UINT64_MAX;

// A section whose bytes differ from those expected, or that the file ends
// inside: the first difference, and how many bytes differ or are missing.
struct DifferingSection {
    Difference first;
    std::uint64_t start = 0;
    std::uint64_t differing = 0;
    // Its checkpoint names another section.
    bool misplaced = false;
    std::int32_t named_section = 0;
};

// Bytes of a section that could not be read.
struct UnreadableStretch {
    std::uint64_t section = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Sections the file ends before: from `first` at `offset` to `last`.
struct MissingSections {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t offset = 0;
};

// One entry of the list of every damaged section, in the order met.
using ListedDamage = std::variant<DifferingSection, UnreadableStretch, MissingSections>;

struct VerifyResult {
    // The sections the file should have.
    std::uint64_t sections = 0;
    Damage damage;
    // Every damaged section, when the list was asked for.
    std::vector<ListedDamage> listed;
    // The bytes of each class of blocks, up to the size the file should
    // have; where the first block that is not intact starts; the stretches
    // holding another place's data, and what they say of the medium.
    BlockClasses classes;
    std::uint64_t holds_data_to = 0;
    std::vector<DisplacedRange> displaced;
    Displacements displacements;
    // Bytes the file holds past the size it should have.
    std::uint64_t extra_bytes = 0;
    std::uint64_t bytes_read = 0;
    // Where reading ended: the end of the file or stream, or where the
    // file had been cut while it was read (`size_changed`).
    std::uint64_t read_end = 0;
    bool size_changed = false;
    // The size of a file that grew while it was read, once reading ended;
    // 0 otherwise.
    std::uint64_t size_at_end = 0;
    // The size the file should have had, once the check knows it.
    std::uint64_t expected_size = 0;
    // A stream that failed: nothing after `read_end` could be read.
    bool stream_failed = false;
    double seconds = 0;
    // The read speed along the file and where the damage lies: over the
    // size it should have (the bytes a stream held, when that is unknown).
    speed::RegionRecord regions;
    // No memory for the buffers.
    bool out_of_memory = false;

    // Nothing differs, nothing is missing or too much, all could be read.
    bool intact() const;
};

struct VerifyOptions {
    // Every damaged section goes into the result's list.
    bool list_all = false;
    // The expected size is unknown: the file is whatever the stream holds
    // up to its end, and the layout's file size is not used.
    bool to_the_end = false;
    companion::ProgressWish progress = companion::ProgressWish::automatic;
};

// Checks the bytes of `source`, `file_size` of them as the file was when
// opened (UNKNOWN_SIZE for a stream), against `expected`.
VerifyResult verify_file(ByteSource& source, std::uint64_t file_size, const ExpectedFile& expected,
                         const VerifyOptions& options);

} // namespace check
