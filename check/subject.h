// The file or stream a check reads, and reading it from the medium against
// the file it should be: what a check of one file and of each file of a set
// share.
#pragma once

#include <cstdint>
#include <vector>

#include "check/check_options.h"
#include "check/check_settings.h"
#include "check/verify.h"
#include "platform/platform.h"

namespace check {

// The file or stream being checked, closed once the check is done with it.
class Subject {
public:
    explicit Subject(const CheckRequest& request);
    ~Subject();
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    const bool standard_input;
    // Read as it comes: standard input, or a FIFO named.
    bool stream = false;
    // A block device, read from the medium; one of its partitions may be
    // mounted, and a file system there may write to it meanwhile.
    bool device = false;
    bool mounted = false;
    const char* const name;
    const char* failure = "";
    FileHandle handle = INVALID_HANDLE_VALUE;
    // The size when opened; unknown for a stream until its end comes.
    std::uint64_t size = UNKNOWN_SIZE;
    // A stream's first bytes, read for the inference and checked after it.
    std::vector<unsigned char> head;
};

// What reading the file found, and the bytes of it that the page cache
// held and could not give up; why it was read through the cache, when it
// was.
struct Reading {
    VerifyResult result;
    std::uint64_t undroppable = 0;
    const char* cache_reason = nullptr;
};

// Reads the subject to its end (`to_the_end`: a stream of unknown size) and
// compares it with `expected`, from the medium unless asked otherwise.
Reading read_and_verify(Subject& subject, const CheckRequest& request, const ExpectedFile& expected,
                        bool to_the_end);

} // namespace check
