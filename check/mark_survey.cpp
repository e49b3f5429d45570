#include "check/mark_survey.h"

#include <map>
#include <tuple>

#include "generate/file_layout.h"
#include "generate/random_fill.h"

namespace check {

namespace {

// What one mark says of its file.
using FileNamed = std::tuple<std::uint64_t, std::uint64_t, std::uint32_t, std::uint64_t>;

} // namespace

MarkSurvey survey_marks(const SectionSamples& samples)
{
    // Marks of earlier runs and blocks out of place are outvoted by the
    // file's own: the file agreed on by most marks is the file's.
    std::map<FileNamed, std::uint64_t> votes;
    for (const SectionSample& sample : samples) {
        const format::MarkedBlocks blocks = format::marks_within(sample.offset, sample.bytes.size());
        for (std::uint64_t i = blocks.first; i < blocks.first + blocks.count; ++i) {
            const auto at = static_cast<std::size_t>(format::mark_file_offset(i) - sample.offset);
            const std::optional<format::BlockMark> mark =
                format::read_mark(reinterpret_cast<const char*>(sample.bytes.data() + at));
            const std::uint64_t block_offset = i * format::RANDOM_BLOCK_BYTES;
            if (!mark || mark->set_offset < block_offset)
                continue;
            // A set's first file starts it; another starts at a whole
            // section. Marks of blocks out of place name other starts, and
            // on a medium that wraps they may be most of them.
            const std::uint64_t file_start = mark->file_number == 0 ? 0 : mark->set_offset - block_offset;
            if (file_start % format::DEFAULT_SECTION_SIZE == 0)
                ++votes[{mark->tag, mark->set_size, mark->file_number, file_start}];
        }
    }
    MarkSurvey survey;
    for (const auto& [named, count] : votes) {
        if (count > survey.marks) {
            survey.found = true;
            std::tie(survey.tag, survey.set_size, survey.file_number, survey.file_start) = named;
            survey.marks = count;
        }
    }
    return survey;
}

} // namespace check
