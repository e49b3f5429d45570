// The report as one JSON object, for scripts: the same findings as the
// text report, every number whole.
#pragma once

#include <cstdint>
#include <string>

#include "check/check_settings.h"
#include "check/inference.h"
#include "check/verify.h"

namespace check {

// What was checked and how it was read.
struct CheckedSubject {
    const char* path = nullptr;
    bool stream = false;
    // The size when opened; UNKNOWN_SIZE for a stream.
    std::uint64_t size = 0;
    // Read through the page cache: asked for (--cached), or where the file
    // could not be read past it and the system drops nothing from it; and
    // the bytes whose pages could not be dropped from it.
    bool cached = false;
    std::uint64_t undroppable_bytes = 0;
    // Why it was read through the cache, when it was.
    const char* cache_reason = nullptr;
};

std::string json_report(const CheckedSubject& subject, const Inference& inference, const StatedSettings& stated,
                        const VerifyResult& result);

} // namespace check
