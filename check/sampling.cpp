/*
 * Reads what the inference looks at, either the sampled sections of a file or the head of a
 * stream. read_samples first hints every sampled range to the platform. It then reads each range
 * with repeated positioned reads, keeping whatever came before a failure or the end of the file.
 * read_head fills a buffer of INFERENCE_HEAD_BYTES through read_fully and shrinks it to what came.
 */
#include "check/sampling.h"

#include <algorithm>

#include "check/file_reading.h"

namespace check {

namespace {

// How much of section `k` the inference looks at.
std::uint64_t sample_bytes(std::uint64_t k)
{
    // The first FIRST_SAMPLED sections are read whole and later ones only SPREAD_SAMPLE_BYTES:
    // section 3 gives DEFAULT_SECTION_SIZE, and section 20 gives 65536.
    return k < FIRST_SAMPLED ? format::DEFAULT_SECTION_SIZE : SPREAD_SAMPLE_BYTES;
}

} // namespace

SectionSamples read_samples(FileHandle file, std::uint64_t file_size)
{
    SectionSamples samples;
    const std::vector<std::uint64_t> sampled =
        sampled_sections(format::sections_in(file_size, format::DEFAULT_SECTION_SIZE));
    // Asked for all at once, the scattered samples come from the medium
    // together instead of one seek after the other.
    for (const std::uint64_t k : sampled)
        platform::read_ahead(file, k * format::DEFAULT_SECTION_SIZE, sample_bytes(k));
    for (const std::uint64_t k : sampled) {
        SectionSample sample;
        sample.offset = k * format::DEFAULT_SECTION_SIZE;
        // The size is clamped to the bytes left after the offset, so a sample near the end stops
        // at the file's end.
        sample.bytes.resize(static_cast<std::size_t>(std::min(sample_bytes(k), file_size - sample.offset)));
        std::uint32_t got = 0;
        std::size_t filled = 0;
        // Reads again from where the last read stopped, until the sample is full, a read fails, or
        // a read returns no bytes; a short read alone does not end the sample.
        while (filled < sample.bytes.size() &&
               platform::read_file_at(file, sample.offset + filled, sample.bytes.data() + filled,
                                      static_cast<std::uint32_t>(sample.bytes.size() - filled), got) &&
               got > 0)
            filled += got;
        // Shrunk to what came, so a failed read still keeps its leading bytes; a sample that got
        // no bytes is dropped rather than passed on empty.
        sample.bytes.resize(filled);
        if (filled > 0)
            samples.push_back(std::move(sample));
    }
    return samples;
}

bool read_head(FileHandle file, std::vector<unsigned char>& head)
{
    head.resize(INFERENCE_HEAD_BYTES);
    std::uint32_t got = 0;
    if (!read_fully(file, head.data(), static_cast<std::uint32_t>(head.size()), got))
        return false;
    // For a stream shorter than the head, got is less than the buffer, and head then holds only
    // those bytes.
    head.resize(got);
    return true;
}

} // namespace check
