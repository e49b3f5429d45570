#include "check/inference.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

#include "check/checkpoint_reader.h"
#include "check/byte_compare.h"
#include "check/expected_sections.h"
#include "check/mark_survey.h"
#include "generate/checkpoint.h"
#include "generate/file_layout.h"
#include "generate/fills.h"

namespace check {

namespace {

// Changes of letter looked at per section: plenty to find the period by
// majority, few enough to stay quick with a period of 1.
constexpr std::size_t CHANGES_PER_SECTION = 64;

struct SizeReading {
    std::uint32_t section_size = 0;
    std::uint64_t expected_size = 0;
    bool lower_bound = false;
    bool from_checkpoint = false;
};

// The sizes a file without checkpoints tells: its own.
SizeReading size_as_found(std::uint64_t file_size, const StatedSettings& stated)
{
    const std::uint64_t size = stated.has_size ? stated.size : file_size;
    return {format::sections_for(size).section_size, size, false, false};
}

// A single file whose marks carry its set's size is that size, whatever it
// holds now; marks that carry none (written until the volume was full)
// leave the size as found.
SizeReading size_from_marks(const format::FileLayout& fill, const SizeReading& found)
{
    if (fill.set_size == 0 || fill.file_start != 0 || fill.file_number != 0)
        return found;
    return {format::sections_for(fill.set_size).section_size, fill.set_size, false, true};
}

// The sizes the checkpoints tell: a section size below a full section is
// the size of the whole file, which was one section; a full section size
// says that the file had at least that many bytes.
SizeReading size_from_checkpoints(const SectionSamples& samples, std::uint64_t file_size)
{
    for (const SectionSample& sample : samples) {
        std::int32_t number = 0;
        std::uint32_t size = 0;
        if (!read_checkpoint(sample.bytes.data(), sample.bytes.size(), number, size) || size == 0 ||
            size > format::DEFAULT_SECTION_SIZE || (sample.offset > 0 && size != format::DEFAULT_SECTION_SIZE))
            continue;
        if (size < format::DEFAULT_SECTION_SIZE)
            return {size, size, false, true};
        if (file_size < format::DEFAULT_SECTION_SIZE)
            return {size, format::DEFAULT_SECTION_SIZE, true, true};
        return {size, file_size, false, true};
    }
    return size_as_found(file_size, StatedSettings{});
}

bool is_letter(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool is_next_letter(unsigned char before, unsigned char after)
{
    return is_letter(before) && is_letter(after) &&
           format::numbered_letter(format::letter_number(static_cast<char>(before)) + 1) == static_cast<char>(after);
}

// Where the fill of a section shows: past its checkpoint when one is
// there, otherwise past the room the longest checkpoint takes.
std::size_t first_visible(const unsigned char* section, std::size_t available)
{
    std::int32_t number = 0;
    std::uint32_t size = 0;
    if (!read_checkpoint(section, available, number, size))
        return std::min(available, format::CHECKPOINT_RECORD_MAX);
    char record[format::CHECKPOINT_RECORD_MAX];
    return format::write_checkpoint(record, number, size) + 1;
}

// Whether the letters of [from, to) are those of the first section with
// letters advancing every `period` bytes.
bool first_section_letters(const unsigned char* head, std::size_t from, std::size_t to, std::uint64_t period)
{
    for (std::size_t i = from; i < to; ++i)
        if (static_cast<char>(head[i]) != format::numbered_letter(i / period))
            return false;
    return true;
}

// The shortest letter period that gives the first section's visible
// letters, when they are too few to show the period by their changes.
constexpr std::uint64_t LONGEST_SEARCHED_PERIOD = 4096;
constexpr std::size_t SEARCHED_LETTERS = 4096;

std::uint32_t search_period(const unsigned char* head, std::size_t from, std::size_t to)
{
    to = std::min(to, from + SEARCHED_LETTERS);
    if (from >= to)
        return 0;
    for (std::uint64_t period = 1; period <= LONGEST_SEARCHED_PERIOD; ++period)
        if (first_section_letters(head, from, to, period))
            return static_cast<std::uint32_t>(period);
    return 0;
}

// What the head's sections show past their checkpoints.
struct HeadSurvey {
    bool empty = true;
    unsigned char most_common_visible = 0;
    unsigned char most_common_overall = 0;
    std::vector<std::uint32_t> periods;
    MarkSurvey marks;
};

std::uint64_t sampled_bytes(const SectionSamples& samples)
{
    std::uint64_t bytes = 0;
    for (const SectionSample& sample : samples)
        bytes += sample.bytes.size();
    return bytes;
}

// Where the run of equal bytes that starts at `from` ends, `to` at the
// latest. Fills are long runs: compared eight bytes at a time, a sample of
// them costs little more than reading it; a period of 1 changes at every
// byte, and is told at the first.
std::size_t run_end(const unsigned char* bytes, std::size_t from, std::size_t to)
{
    const unsigned char value = bytes[from];
    std::size_t i = from + 1;
    if (i == to || bytes[i] != value)
        return i;
    const std::uint64_t eight_of_them = 0x0101010101010101ULL * value;
    for (std::uint64_t word = 0; i + 8 <= to; i += 8) {
        std::memcpy(&word, bytes + i, 8);
        if (word != eight_of_them)
            break;
    }
    while (i < to && bytes[i] == value)
        ++i;
    return i;
}

// Counts a sample's bytes, and the distances between changes of letter
// past the checkpoints of the sections it holds.
void survey_sample(const SectionSample& sample, std::size_t step, std::array<std::uint64_t, 256>& overall,
                   std::array<std::uint64_t, 256>& visible, std::map<std::uint64_t, std::uint64_t>& distances,
                   std::vector<std::size_t>& first_section_changes)
{
    const unsigned char* head = sample.bytes.data();
    const std::size_t head_length = sample.bytes.size();
    for (std::size_t start = 0; start < head_length; start += step) {
        const std::size_t end = std::min(head_length, start + step);
        const std::size_t visible_start = std::min(end, start + first_visible(head + start, end - start));
        for (std::size_t i = start; i < visible_start; ++i)
            ++overall[head[i]];
        std::size_t last_change = 0;
        std::size_t changes = 0;
        // A letter changes only where a run begins.
        for (std::size_t i = visible_start, run_ends = i; i < end; i = run_ends) {
            run_ends = run_end(head, i, end);
            overall[head[i]] += run_ends - i;
            visible[head[i]] += run_ends - i;
            if (i == visible_start || changes >= CHANGES_PER_SECTION)
                continue;
            if (!is_next_letter(head[i - 1], head[i])) {
                last_change = 0;
                continue;
            }
            if (last_change != 0)
                ++distances[i - last_change];
            last_change = i;
            ++changes;
            if (sample.offset == 0 && start == 0)
                first_section_changes.push_back(i);
        }
    }
}

// The letter periods the changes of letter point to: the distance most of
// them lie apart, a single change whose letter tells which multiple of the
// period it stands at, or the shortest period the first section's letters
// allow.
std::vector<std::uint32_t> periods_shown(const SectionSamples& samples, std::size_t step,
                                         const std::map<std::uint64_t, std::uint64_t>& distances,
                                         const std::vector<std::size_t>& first_section_changes)
{
    std::vector<std::uint32_t> periods;
    const auto majority = std::max_element(distances.begin(), distances.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    if (majority != distances.end() && majority->first <= UINT32_MAX)
        periods.push_back(static_cast<std::uint32_t>(majority->first));
    const unsigned char* head = samples.empty() || samples.front().offset != 0 ? nullptr : samples.front().bytes.data();
    const std::size_t head_length = head != nullptr ? samples.front().bytes.size() : 0;
    if (first_section_changes.size() == 1) {
        const std::size_t at = first_section_changes.front();
        std::uint64_t multiple = format::letter_number(static_cast<char>(head[at]));
        if (multiple == 0)
            multiple = format::LETTERS_IN_CYCLE;
        if (at % multiple == 0)
            periods.push_back(static_cast<std::uint32_t>(at / multiple));
    }
    const std::size_t first_end = std::min<std::size_t>(head_length, step);
    const std::size_t first_start = first_visible(head, first_end);
    if (periods.empty()) {
        if (const std::uint32_t period = search_period(head, first_start, first_end))
            periods.push_back(period);
    }
    if (first_start < first_end &&
        first_section_letters(head, first_start, first_end, format::LONGER_THAN_ANY_SECTION)) {
        periods.push_back(format::LONGER_THAN_ANY_SECTION);
        // A period of exactly one section shows no change inside any: each
        // section holds one letter, the one after the section before's.
        periods.push_back(static_cast<std::uint32_t>(step));
    }
    return periods;
}

HeadSurvey survey_samples(const SectionSamples& samples, std::uint32_t section_size)
{
    HeadSurvey survey;
    survey.empty = sampled_bytes(samples) == 0;
    std::array<std::uint64_t, 256> visible{};
    std::array<std::uint64_t, 256> overall{};
    std::map<std::uint64_t, std::uint64_t> distances;
    std::vector<std::size_t> first_section_changes;
    const std::size_t step = std::max<std::size_t>(section_size, 1);
    for (const SectionSample& sample : samples)
        survey_sample(sample, step, overall, visible, distances, first_section_changes);

    const auto most_common = [](const std::array<std::uint64_t, 256>& counts) {
        return static_cast<unsigned char>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    };
    survey.most_common_overall = most_common(overall);
    survey.most_common_visible = most_common(visible);
    survey.periods = periods_shown(samples, step, distances, first_section_changes);
    survey.marks = survey_marks(samples);
    return survey;
}

// What a sample shows, which decides how much it weighs: a checkpoint at
// its start is test data for sure; one byte value throughout is what a
// medium that lost its data returns, and weighs least.
enum class SampleKind { checkpointed, other, one_value };

struct WeighedSample {
    const SectionSample* sample = nullptr;
    SampleKind kind = SampleKind::other;
    // Where the bytes it holds were written: its own offset, or the place
    // its checkpoint names.
    std::uint64_t written_for = 0;
};

bool one_value(const SectionSample& sample)
{
    const std::vector<unsigned char>& bytes = sample.bytes;
    return !bytes.empty() && run_end(bytes.data(), 0, bytes.size()) == bytes.size();
}

std::vector<WeighedSample> weigh_samples(const SectionSamples& samples)
{
    std::vector<WeighedSample> weighed;
    for (const SectionSample& sample : samples) {
        WeighedSample entry{&sample, SampleKind::other, sample.offset};
        std::int32_t number = 0;
        std::uint32_t size = 0;
        if (read_checkpoint(sample.bytes.data(), sample.bytes.size(), number, size) && number >= 0 && size > 0 &&
            size <= format::DEFAULT_SECTION_SIZE) {
            entry.kind = SampleKind::checkpointed;
            entry.written_for = static_cast<std::uint64_t>(number) * size;
        } else if (one_value(sample)) {
            entry.kind = SampleKind::one_value;
        }
        weighed.push_back(entry);
    }
    return weighed;
}

// The survey of the samples that show test data, or of all of them when
// all or none do. Only a file that lost some of its data pays for a copy
// of the samples: they are 12 MB, and a check of an intact file should not
// cost more than its reading.
HeadSurvey survey_evidence(const SectionSamples& samples, const std::vector<WeighedSample>& weighed,
                           std::uint32_t section_size)
{
    const auto shows_test_data = [](const WeighedSample& entry) { return entry.kind != SampleKind::one_value; };
    if (std::all_of(weighed.begin(), weighed.end(), shows_test_data) ||
        std::none_of(weighed.begin(), weighed.end(), shows_test_data))
        return survey_samples(samples, section_size);
    SectionSamples evidence;
    for (const WeighedSample& entry : weighed)
        if (shows_test_data(entry))
            evidence.push_back(*entry.sample);
    return survey_samples(evidence, section_size);
}

// How well the layout reproduces the samples, the weightiest first: how
// many of them it gives exactly, and how many of their bytes.
struct Agreement {
    std::uint64_t sections[3] = {0, 0, 0};
    std::uint64_t bytes[3] = {0, 0, 0};

    std::uint64_t all_bytes() const { return bytes[0] + bytes[1] + bytes[2]; }

    bool operator>(const Agreement& other) const
    {
        for (int kind = 0; kind < 3; ++kind) {
            if (sections[kind] != other.sections[kind])
                return sections[kind] > other.sections[kind];
            if (bytes[kind] != other.bytes[kind])
                return bytes[kind] > other.bytes[kind];
        }
        return false;
    }
};

// How many of the sample's bytes the layout's bytes at `from` give.
std::uint64_t matching_bytes(const format::FileLayout& layout, ExpectedSections& sections,
                             const SectionSample& sample, std::uint64_t from)
{
    const std::uint64_t end = std::min<std::uint64_t>(from + sample.bytes.size(), layout.file_size);
    std::uint64_t matches = 0;
    for (std::uint64_t at = from; at < end;) {
        const std::uint64_t k = at / layout.section_size;
        const std::uint64_t within = at % layout.section_size;
        const auto compared =
            static_cast<std::size_t>(std::min<std::uint64_t>(format::section_length(layout, k) - within, end - at));
        const char* expected = sections.section(k) + within;
        matches += compared - differing_bytes(expected, sample.bytes.data() + (at - from), compared);
        at += compared;
    }
    return matches;
}

Agreement agreement_with(const format::FileLayout& layout, const std::vector<WeighedSample>& samples)
{
    Agreement agreement;
    ExpectedSections sections;
    if (layout.section_size == 0 || !sections.begin(layout))
        return agreement;
    for (const WeighedSample& entry : samples) {
        // A checkpoint of this layout's sections is held against the place
        // it names; another layout reads the sample where it lies.
        const std::uint64_t from =
            entry.kind == SampleKind::checkpointed && entry.written_for % layout.section_size == 0
                ? entry.written_for
                : entry.sample->offset;
        const std::uint64_t matches = matching_bytes(layout, sections, *entry.sample, from);
        const auto kind = static_cast<int>(entry.kind);
        agreement.bytes[kind] += matches;
        agreement.sections[kind] += matches == entry.sample->bytes.size() ? 1 : 0;
    }
    return agreement;
}

// A layout of the fill alone: mode, period, byte and checkpoints.
format::FileLayout fill_layout(format::FillMode fill_mode, std::uint32_t letter_period, unsigned char fill_byte)
{
    format::FileLayout fill;
    fill.fill_mode = fill_mode;
    fill.letter_period = letter_period;
    fill.fill_byte = fill_byte;
    return fill;
}

// A fill whose marks name the run and the set: as the marks most samples
// hold say, or with the tag the user stated.
format::FileLayout marked_layout(format::FillMode fill_mode, const MarkSurvey& marks, const StatedSettings& stated)
{
    format::FileLayout fill = fill_layout(fill_mode, format::DEFAULT_LETTER_PERIOD, 0);
    fill.tag = stated.has_tag ? stated.tag : marks.tag;
    if (marks.found && marks.tag == fill.tag) {
        fill.set_size = marks.set_size;
        fill.file_number = marks.file_number;
        fill.file_start = marks.file_start;
    }
    return fill;
}

void add_fill(std::vector<format::FileLayout>& fills, const format::FileLayout& fill, const StatedSettings& stated)
{
    if ((stated.has_fill_mode && fill.fill_mode != stated.fill_mode) ||
        (stated.has_letter_period && fill.letter_period != stated.letter_period) ||
        (stated.has_fill_byte && fill.fill_byte != stated.fill_byte) || (stated.has_tag && fill.tag != stated.tag))
        return;
    if (std::find(fills.begin(), fills.end(), fill) == fills.end())
        fills.push_back(fill);
}

// The settings of `fill` worth trying, as the survey shows them.
void add_fills_of(std::vector<format::FileLayout>& fills, const format::Fill& fill, const HeadSurvey& survey,
                  const StatedSettings& stated)
{
    const format::FillMode mode = fill.mode;
    switch (fill.settings_shown) {
    case format::SettingsShown::nowhere:
        add_fill(fills, fill_layout(mode, format::DEFAULT_LETTER_PERIOD, 0), stated);
        return;
    case format::SettingsShown::by_the_commonest_byte:
        if (stated.has_fill_byte) {
            add_fill(fills, fill_layout(mode, format::DEFAULT_LETTER_PERIOD, stated.fill_byte), stated);
            return;
        }
        // A byte of 0 is the zero fill over again, unless stated.
        for (unsigned char byte : {survey.most_common_visible, survey.most_common_overall})
            if (byte != 0 || (stated.has_fill_mode && stated.fill_mode == mode))
                add_fill(fills, fill_layout(mode, format::DEFAULT_LETTER_PERIOD, byte), stated);
        return;
    case format::SettingsShown::by_block_marks:
        if (survey.marks.found || stated.has_tag)
            add_fill(fills, marked_layout(mode, survey.marks, stated), stated);
        return;
    case format::SettingsShown::by_changes_of_letter:
        if (stated.has_letter_period)
            add_fill(fills, fill_layout(mode, stated.letter_period, 0), stated);
        else
            for (std::uint32_t period : survey.periods)
                add_fill(fills, fill_layout(mode, period, 0), stated);
        return;
    }
}

// The fills worth trying, the preferred first.
std::vector<format::FileLayout> candidate_fills(const HeadSurvey& survey, const StatedSettings& stated)
{
    std::vector<format::FileLayout> fills;
    const std::vector<const format::Fill*> preferred = format::fills_by_preference();
    for (const format::Fill* fill : preferred)
        add_fills_of(fills, *fill, survey, stated);
    // An empty file shows no letters, and any period gives it.
    for (const format::Fill* fill : preferred)
        if (fills.empty() && survey.empty && fill->settings_shown == format::SettingsShown::by_changes_of_letter)
            add_fill(fills, fill_layout(fill->mode, format::LONGER_THAN_ANY_SECTION, 0), stated);
    return fills;
}

struct Candidate {
    ExpectedFile expected;
    Agreement agreement;
};

// Nothing sampled holds anything but one byte value, the same throughout:
// what a medium returns that lost its data, or never had any. A file of a
// few spaces is the head of a checkpoint.
bool shows_no_test_data(const std::vector<WeighedSample>& samples, std::uint64_t file_size)
{
    if (samples.empty())
        return false;
    const unsigned char value = samples.front().sample->bytes.front();
    for (const WeighedSample& entry : samples)
        if (entry.kind != SampleKind::one_value || entry.sample->bytes.front() != value)
            return false;
    return !(value == ' ' && file_size < format::CHECKPOINT_NUMBER_FIELD);
}

// What the file's size and the checkpoints say, for readings with and
// without checkpoints.
struct SizeReadings {
    SizeReading from_checkpoints;
    SizeReading with_checkpoints;
    SizeReading without_checkpoints;
};

SizeReadings read_sizes(const SectionSamples& samples, std::uint64_t file_size, const StatedSettings& stated)
{
    SizeReadings sizes;
    sizes.from_checkpoints = size_from_checkpoints(samples, file_size);
    sizes.with_checkpoints = stated.has_size ? size_as_found(file_size, stated) : sizes.from_checkpoints;
    sizes.without_checkpoints = size_as_found(file_size, stated);
    return sizes;
}

// Every reading worth weighing, with how well it agrees with the samples;
// readings with checkpoints first.
std::vector<Candidate> weigh_candidates(const SectionSamples& samples, const std::vector<WeighedSample>& weighed,
                                        const SizeReadings& sizes, const StatedSettings& stated)
{
    // The fill is looked for where test data shows, not in what a medium
    // returns for data it lost.
    const HeadSurvey survey = survey_evidence(samples, weighed, sizes.with_checkpoints.section_size);
    const std::vector<format::FileLayout> fills = candidate_fills(survey, stated);
    std::vector<Candidate> candidates;
    for (bool checkpoints : {true, false}) {
        if (stated.has_checkpoints && checkpoints != stated.checkpoints)
            continue;
        const SizeReading& size = checkpoints ? sizes.with_checkpoints : sizes.without_checkpoints;
        for (const format::FileLayout& fill : fills) {
            // The writers never leave the checkpoints out of some fills;
            // only a statement makes that a reading.
            if (format::fill_of(fill.fill_mode).always_has_checkpoints && !checkpoints && !stated.has_fill_mode)
                continue;
            Candidate candidate;
            candidate.expected.layout = fill;
            candidate.expected.layout.checkpoints = checkpoints;
            const SizeReading& sized = stated.has_size ? size : size_from_marks(fill, size);
            candidate.expected.layout.section_size = sized.section_size;
            candidate.expected.layout.file_size = sized.expected_size;
            candidate.expected.size_is_lower_bound = sized.lower_bound;
            candidate.agreement = agreement_with(candidate.expected.layout, weighed);
            candidates.push_back(candidate);
        }
    }
    return candidates;
}

// The first of the best, so that a tie goes to the preferred reading.
const Candidate& best_of(const std::vector<Candidate>& candidates)
{
    const Candidate* best = &candidates.front();
    for (const Candidate& candidate : candidates)
        if (candidate.agreement > best->agreement)
            best = &candidate;
    return *best;
}

// Another reading that gives exactly the same bytes, when there is one.
void note_alternative(Inference& inference, const std::vector<Candidate>& candidates, const Candidate& best)
{
    const format::FileLayout& layout = best.expected.layout;
    if (layout.fill_mode == format::FILL_ZERO) {
        inference.has_alternative = true;
        inference.alternative = fill_layout(format::FILL_CHAR, format::DEFAULT_LETTER_PERIOD, 0);
        inference.alternative.checkpoints = layout.checkpoints;
        return;
    }
    for (const Candidate& candidate : candidates) {
        if (&candidate != &best && candidate.agreement.all_bytes() == best.agreement.all_bytes()) {
            const format::FileLayout& other = candidate.expected.layout;
            inference.has_alternative = true;
            inference.alternative = fill_layout(other.fill_mode, other.letter_period, other.fill_byte);
            inference.alternative.checkpoints = other.checkpoints;
            return;
        }
    }
}

} // namespace

Inference infer_layout(const SectionSamples& samples, std::uint64_t file_size, const StatedSettings& stated)
{
    Inference inference;
    const std::uint64_t sampled = sampled_bytes(samples);
    const std::vector<WeighedSample> weighed = weigh_samples(samples);
    if (!stated.has_fill_mode && !stated.has_checkpoints && shows_no_test_data(weighed, file_size)) {
        inference.why_not = Unrecognised::one_value;
        inference.value = samples.front().bytes.front();
        return inference;
    }
    const SizeReadings sizes = read_sizes(samples, file_size, stated);
    const std::vector<Candidate> candidates = weigh_candidates(samples, weighed, sizes, stated);
    if (candidates.empty())
        return inference;
    const Candidate& best = best_of(candidates);

    // A file is taken for one of this program's when the settings found
    // reproduce most of what was sampled, or its checkpoints say so, or it
    // should be empty, and there is nothing to compare it with.
    if (!stated.has_fill_mode && sampled > 0 && best.agreement.all_bytes() * 2 < sampled &&
        !sizes.from_checkpoints.from_checkpoint && sizes.with_checkpoints.expected_size > 0)
        return inference;

    inference.recognised = true;
    inference.expected = best.expected;
    if (best.agreement.all_bytes() == sampled && !stated.has_fill_mode)
        note_alternative(inference, candidates, best);
    return inference;
}

} // namespace check
