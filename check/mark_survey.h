// What the marks of the random fill in a file's samples say: the run's tag
// most well-formed marks agree on, and the set of files they name.
#pragma once

#include <cstdint>

#include "check/sampling.h"

namespace check {

struct MarkSurvey {
    // Whether any well-formed mark was found; the rest is valid only then.
    bool found = false;
    std::uint64_t tag = 0;
    std::uint64_t set_size = 0;
    std::uint32_t file_number = 0;
    std::uint64_t file_start = 0;
    // The marks that agree on all of it.
    std::uint64_t marks = 0;
};

MarkSurvey survey_marks(const SectionSamples& samples);

} // namespace check
