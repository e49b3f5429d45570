// Tells from sections spread over a file how it was written: the fill, the
// letter period, the fill character, whether checkpoints head the sections,
// and the section size; what the user stated is taken as given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/check_settings.h"

namespace check {

// How much of the file's head the inference reads: enough sections that a
// damaged one among them cannot decide it.
inline constexpr std::size_t INFERENCE_HEAD_BYTES = 8 * std::size_t{format::DEFAULT_SECTION_SIZE};

// The period that stands for every period longer than a section: with it
// the letter never advances.
inline constexpr std::uint32_t LONGER_THAN_ANY_SECTION = UINT32_MAX;

struct Inference {
    // False when no settings reproduce the head well enough for this to be
    // a file the program writes, or when the alphabet fill was stated and
    // its letters show no period; nothing else is then valid.
    bool recognised = false;
    ExpectedFile expected;
    // Other settings that give exactly the same bytes, when there are any.
    bool has_alternative = false;
    format::FileLayout alternative;
};

// Bytes read from the file at `offset`, a multiple of the full section
// size: the whole section or its first bytes.
struct SectionSample {
    std::uint64_t offset = 0;
    std::vector<unsigned char> bytes;
};
using SectionSamples = std::vector<SectionSample>;

// The sections sampled: the first ones whole, and as many more spread
// evenly through the rest, of which only the first bytes, enough to show
// the checkpoint and the letter period; every section of a file with few.
inline constexpr std::uint64_t FIRST_SAMPLED = 8;
inline constexpr std::uint64_t SPREAD_SAMPLES = 64;
inline constexpr std::size_t SPREAD_SAMPLE_BYTES = 65536;

// Which sections of a file of `sections` full sections to sample, in
// order.
std::vector<std::uint64_t> sampled_sections(std::uint64_t sections);

// The settings that the most samples agree with (then the most bytes), of
// a file of `file_size` bytes; damage to some samples, the first ones
// included, does not mislead it.
Inference infer_layout(const SectionSamples& samples, std::uint64_t file_size, const StatedSettings& stated);

// The first `head_length` bytes of a file cut into samples of a section.
SectionSamples head_samples(const unsigned char* head, std::size_t head_length);

} // namespace check
