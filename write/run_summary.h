// What a finished filegen-write run tells: how it ended, as a line of text
// with the speed line after it, or as one JSON object for scripts.
#pragma once

#include <cstdio>
#include <string>

#include "generate/file_layout.h"
#include "speed/region_record.h"
#include "write/output_target.h"
#include "write/section_writing.h"
#include "write/write_options.h"

namespace writer {

enum class Outcome { written, write_error, picture_error };

// What a set of files came to: the files written and the most each may
// hold (NO_PART_LIMIT: as much as the volume takes).
struct SetOfFiles {
    std::uint64_t files = 0;
    std::uint64_t part_size = 0;
};

struct RunSummary {
    const WriteRequest& request;
    const Output& output;
    // As written, with its size settled.
    const format::FileLayout& layout;
    const WritingResult& result;
    double seconds = 0;
    const speed::RegionRecord& regions;
    Outcome outcome = Outcome::written;
    // What went wrong, in the words of the message on standard error; empty
    // when nothing did.
    std::string failure;
    // A set, in the directory the output names; null for a file alone.
    const SetOfFiles* set = nullptr;
};

// The message of a write error: where, why, and how much is known to be
// written.
std::string write_error_message(const WriteRequest& request, const Output& output, const WritingResult& result);

// A set's files in words: "4 files, 000001.fgd to 000004.fgd, of at most
// 1,000,000 bytes each".
std::string describe_set(const SetOfFiles& set);

// The summary line and the speed line, on `stream`.
void print_summary(std::FILE* stream, const RunSummary& summary);

// The summary as one JSON object, on a line of its own.
std::string summary_json(const RunSummary& summary);

} // namespace writer
