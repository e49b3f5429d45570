// Which sections are sampled, and a stream's head cut into samples: what
// the sampling decides without reading anything.
#include <algorithm>

#include "check/sampling.h"

namespace check {

SectionSamples head_samples(const unsigned char* head, std::size_t head_length)
{
    SectionSamples samples;
    for (std::size_t start = 0; start < head_length; start += format::DEFAULT_SECTION_SIZE) {
        const std::size_t end = std::min<std::size_t>(head_length, start + format::DEFAULT_SECTION_SIZE);
        samples.push_back({start, std::vector<unsigned char>(head + start, head + end)});
    }
    return samples;
}

std::vector<std::uint64_t> sampled_sections(std::uint64_t sections)
{
    std::vector<std::uint64_t> chosen;
    if (sections <= FIRST_SAMPLED + SPREAD_SAMPLES) {
        for (std::uint64_t k = 0; k < sections; ++k)
            chosen.push_back(k);
        return chosen;
    }
    for (std::uint64_t k = 0; k < FIRST_SAMPLED; ++k)
        chosen.push_back(k);
    // Evenly through the rest, the last section among them.
    const std::uint64_t rest = sections - FIRST_SAMPLED;
    for (std::uint64_t i = 1; i <= SPREAD_SAMPLES; ++i)
        chosen.push_back(FIRST_SAMPLED - 1 + rest / SPREAD_SAMPLES * i + (rest % SPREAD_SAMPLES) * i / SPREAD_SAMPLES);
    return chosen;
}

} // namespace check
