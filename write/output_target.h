// Where filegen-write writes: a file it creates, or standard output for a
// pipe. Each refusal says why before anything is written.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "write/write_options.h"

namespace writer {

struct Output {
    FileHandle handle = INVALID_HANDLE_VALUE;
    bool standard_output = false;
    // A block device, written from its first byte: never removed, whatever
    // happens, and as large as it is.
    bool device = false;
    std::uint64_t device_size = 0;
    // The path with its control characters escaped, or "standard output":
    // how messages and the summary name it.
    std::string shown_name;
};

// Says `message` on standard error, after the program's name.
void tell(const std::string& message);

// Creates the file, opens a block device for writing it whole (with
// --force, and when nothing has it in use), or takes standard output when
// it is neither a terminal nor closed (`output_was_open`: open when the
// program started); false after telling why not.
bool open_output(const WriteRequest& request, bool output_was_open, Output& output);

// The size to write, measured once the file is there and empty; false
// after telling why there is none.
bool settle_size(const WriteRequest& request, const Output& output, std::uint64_t& size);

// A run refused after the output was opened: a file is closed and taken
// away again, a device only closed.
void give_up_output(const WriteRequest& request, const Output& output);

// Closes a file; false when the close reported a failure. Standard output
// stays open for the summary.
bool close_output(const Output& output);

} // namespace writer
