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
};

// The message of a write error: where, why, and how much is known to be
// written.
std::string write_error_message(const WriteRequest& request, const Output& output, const WritingResult& result);

// The summary line and the speed line, on `stream`.
void print_summary(std::FILE* stream, const RunSummary& summary);

// The summary as one JSON object, on a line of its own.
std::string summary_json(const RunSummary& summary);

} // namespace writer
