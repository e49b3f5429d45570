// Tells from sections spread over a file how it was written: the fill, the
// letter period, the fill character, whether checkpoints head the sections,
// and the section size; what the user stated is taken as given.
#pragma once

#include <cstdint>

#include "check/check_settings.h"
#include "check/sampling.h"

namespace check {

// Why a file was not taken for one these programs write.
enum class Unrecognised {
    // No fill reproduces what was sampled.
    no_fill,
    // All that was sampled is one byte value, `value`, throughout.
    one_value,
};

struct Inference {
    // False when no settings reproduce the head well enough for this to be
    // a file the program writes, or when the alphabet fill was stated and
    // its letters show no period; nothing else is then valid.
    bool recognised = false;
    Unrecognised why_not = Unrecognised::no_fill;
    unsigned char value = 0;
    ExpectedFile expected;
    // Other settings that give exactly the same bytes, when there are any.
    bool has_alternative = false;
    format::FileLayout alternative;
};

// The settings that the most samples agree with (then the most bytes), of
// a file of `file_size` bytes; damage to some samples, the first ones
// included, does not mislead it.
Inference infer_layout(const SectionSamples& samples, std::uint64_t file_size, const StatedSettings& stated);

} // namespace check
