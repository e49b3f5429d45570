// What the inference looks at: sections spread over a file, read from it
// before the check, or the head of a stream, kept to be checked after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generate/file_layout.h"
#include "platform/platform.h"

namespace check {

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

// How much of a stream's head the inference reads: enough sections that a
// damaged one among them cannot decide it.
inline constexpr std::size_t INFERENCE_HEAD_BYTES = FIRST_SAMPLED * std::size_t{format::DEFAULT_SECTION_SIZE};

// Which sections of a file of `sections` full sections to sample, in
// order.
std::vector<std::uint64_t> sampled_sections(std::uint64_t sections);

// The sampled sections of a file of `file_size` bytes. A sample that
// cannot be read is left out: the check reports what cannot be read.
SectionSamples read_samples(FileHandle file, std::uint64_t file_size);

// The first bytes of a stream, for the inference; false when they cannot
// be read.
bool read_head(FileHandle file, std::vector<unsigned char>& head);

// The first `head_length` bytes of a file cut into samples of a section.
SectionSamples head_samples(const unsigned char* head, std::size_t head_length);

} // namespace check
