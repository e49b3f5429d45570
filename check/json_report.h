// The report as one JSON object, for scripts: the same findings as the
// text report, every number whole.
#pragma once

#include <cstdint>
#include <string>

#include "check/check_settings.h"
#include "check/inference.h"
#include "check/verify.h"
#include "check/warnings.h"
#include "text/json_writer.h"

namespace check {

// What was checked and how it was read.
struct CheckedSubject {
    // Null for standard input.
    const char* path = nullptr;
    // Read as it comes (standard input, a FIFO), or a block device.
    bool stream = false;
    bool device = false;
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

// The report; with `list_all`, every damaged section too.
std::string json_report(const CheckedSubject& subject, const Inference& inference, const StatedSettings& stated,
                        const VerifyResult& result, const std::vector<Warning>& warnings, bool list_all);

// The bytes in each class of block, the four and the stale ones.
void write_block_classes(text::JsonWriter& json, const BlockClasses& classes);
// The wrap found, or null.
void write_wrap(text::JsonWriter& json, const Wrap& wrap);

// Every damaged section, when the list was asked for.
void write_listed(text::JsonWriter& json, const std::vector<ListedDamage>& listed);

// What a check that could not be made says instead, for a script that
// reads a JSON object whatever happened.
std::string json_error(const std::string& message, int status);

} // namespace check
