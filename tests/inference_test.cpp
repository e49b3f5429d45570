/*
 * Tests the layout inference by building files with `expected_file` from a `FillChoice` and
 * sampling their heads through `head_samples` into `infer_layout`. It then compares the fill,
 * period, byte, checkpoints, section size and file size that come back with what was written.
 * Helpers convert between `format::FileLayout` and `FillChoice` and render a layout as text, so a
 * failed comparison prints readable settings. The suites cover intact files, a rebuild at many
 * sizes, a damaged head, heavy loss across thousands of sampled sections, random bytes, settings
 * the user states, files of one byte value, and cut files.
 */
#include "check/inference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/expected_file.h"

using namespace check;

namespace {

// Size of a full section: files of at least this many bytes get sections of this size.
// `section_size_of` and the loss test both divide offsets by it.
constexpr std::uint64_t SECTION = 1000000;

format::FileLayout zero_fill(bool checkpoints)
{
    // A zero fill keeps the default letter period and a fill byte of 0, so two zero layouts
    // compare equal whatever they were read from.
    return {format::FILL_ZERO, format::DEFAULT_LETTER_PERIOD, 0, checkpoints};
}

format::FileLayout character(unsigned char byte, bool checkpoints)
{
    return {format::FILL_CHAR, format::DEFAULT_LETTER_PERIOD, byte, checkpoints};
}

// Alphabet layouts built here always have checkpoints on, whatever the `FillChoice` they came
// from.
format::FileLayout letters(std::uint32_t period)
{
    return {format::FILL_ALPHABET, period, 0, true};
}

// Maps a layout back to the choice the writer takes, zeroing the fields the kind does not use. A
// character layout loses its period, and any mode other than alphabet or character falls to zero
// fill.
FillChoice as_choice(const format::FileLayout& fill)
{
    switch (fill.fill_mode) {
    case format::FILL_ALPHABET:
        return {FillKind::alphabet, fill.letter_period, 0, fill.checkpoints};
    case format::FILL_CHAR:
        return {FillKind::character, 0, fill.fill_byte, fill.checkpoints};
    default:
        return {FillKind::zero, 0, 0, fill.checkpoints};
    }
}

// Renders a layout as text, so that `EXPECT_EQ` on two layouts prints what differs. For example,
// character 42 with checkpoints gives "character 42, checkpoints", and `LONGER_THAN_ANY_SECTION`
// prints as "longer" rather than its number.
std::string describe(const format::FileLayout& fill)
{
    std::string text;
    switch (fill.fill_mode) {
    case format::FILL_ALPHABET:
        text = "alphabet " +
               (fill.letter_period == format::LONGER_THAN_ANY_SECTION ? "longer" : std::to_string(fill.letter_period));
        break;
    case format::FILL_CHAR:
        text = "character " + std::to_string(fill.fill_byte);
        break;
    default:
        text = "zero";
        break;
    }
    return text + (fill.checkpoints ? ", checkpoints" : ", bare");
}

// The inverse of `as_choice`, going through the builders above, so an alphabet choice comes back
// with checkpoints on.
format::FileLayout layout_of(const FillChoice& made)
{
    switch (made.kind) {
    case FillKind::alphabet:
        return letters(made.letter_period);
    case FillKind::character:
        return character(made.byte, made.checkpoints);
    default:
        return zero_fill(made.checkpoints);
    }
}

std::string describe(const std::optional<format::FileLayout>& fill)
{
    // An absent reading prints as "none", so an expected `std::nullopt` and an inference offering
    // no alternative render the same.
    return fill ? describe(*fill) : "none";
}

std::optional<format::FileLayout> alternative_of(const Inference& inference)
{
    // `alternative` carries meaning only while `has_alternative` is set, so this gives
    // `std::nullopt` otherwise.
    if (!inference.has_alternative)
        return std::nullopt;
    return inference.alternative;
}

// Reads the head of `file` as the checker does.
Inference infer(const std::string& file, const StatedSettings& stated = {})
{
    // Only the first `INFERENCE_HEAD_BYTES` are sampled, or the whole file if it is shorter, but
    // the full size is still passed on, so the inference knows how long the file is beyond what it
    // read.
    const std::size_t head = std::min(file.size(), INFERENCE_HEAD_BYTES);
    return infer_layout(head_samples(reinterpret_cast<const unsigned char*>(file.data()), head), file.size(), stated);
}

std::uint32_t section_size_of(std::uint64_t file_size)
{
    // A file below a section is one section of its own size: 65536 gives 65536, while 2500001
    // gives 1000000.
    return static_cast<std::uint32_t>(std::min(file_size, SECTION));
}

// The period the writer offers for a file of `size` bytes, at the sizes
// tried here (at exactly 10,000 bytes it keeps 10,000).
std::uint32_t offered_period(std::uint64_t size)
{
    // Traced at the sizes the grid tries: 0, 1, 23 and 24 give 10; 65536 gives 100; 999999 gives
    // 5000; 1000000 and 2500001 give 10000.
    if (size < 10000)
        return 10;
    if (size <= 100000)
        return 100;
    if (size <= 500000)
        return 1000;
    if (size < SECTION)
        return 5000;
    return 10000;
}

// One intact file and how it must be read. `read_as` is the main reading and `alternative` the
// second reading offered, with `std::nullopt` when none must be offered.
struct ReadingCase {
    const char* name;
    std::uint64_t size;
    FillChoice made;
    format::FileLayout read_as;
    std::optional<format::FileLayout> alternative;
    // Makes gtest print the case by its name instead of dumping its fields.
    friend void PrintTo(const ReadingCase& c, std::ostream* stream) { *stream << c.name; }
};

class InferLayout : public testing::TestWithParam<ReadingCase> {};

// The whole file is handed over, so the size must be exact and never only a lower bound.
TEST_P(InferLayout, ReadsTheSettingsBack)
{
    const ReadingCase& c = GetParam();
    const std::string file = expected_file(c.size, c.made);

    const Inference inference = infer(file);

    ASSERT_TRUE(inference.recognised);
    EXPECT_EQ(describe(inference.expected.layout), describe(c.read_as));
    EXPECT_EQ(describe(alternative_of(inference)), describe(c.alternative));
    EXPECT_EQ(inference.expected.layout.section_size, section_size_of(c.size));
    EXPECT_EQ(inference.expected.layout.file_size, c.size);
    EXPECT_FALSE(inference.expected.size_is_lower_bound);
}

// `ZEROS` has checkpoints and `BARE_ZEROS` does not; the bare one is a single byte value
// throughout.
const FillChoice ZEROS{FillKind::zero, 0, 0, true};
const FillChoice BARE_ZEROS{FillKind::zero, 0, 0, false};

FillChoice made_letters(std::uint32_t period)
{
    return {FillKind::alphabet, period, 0, true};
}

FillChoice made_character(unsigned char byte, bool checkpoints)
{
    return {FillKind::character, 0, byte, checkpoints};
}

// Zeros and character 0 give the same bytes, so both read as zero fill with character 0 offered as
// the alternative. Likewise, letters whose period exceeds every section read as character 65, with
// the longer-period alphabet as the alternative, and the reverse holds for character 65.
INSTANTIATE_TEST_SUITE_P(
    CheckInference, InferLayout,
    testing::Values(
        ReadingCase{"Zeros", 65536, ZEROS, zero_fill(true), character(0, true)},
        ReadingCase{"ZerosInOneWholeSection", 1000000, ZEROS, zero_fill(true), character(0, true)},
        // The first blank of the checkpoint, and nothing else.
        ReadingCase{"OneByte", 1, ZEROS, zero_fill(true), character(0, true)},
        ReadingCase{"Character0", 65536, made_character(0, true), zero_fill(true), character(0, true)},
        ReadingCase{"Character42", 999999, made_character(42, true), character(42, true), std::nullopt},
        ReadingCase{"Character65", 65536, made_character(65, true), character(65, true),
                    letters(format::LONGER_THAN_ANY_SECTION)},
        ReadingCase{"EveryByte", 2500001, made_letters(1), letters(1), std::nullopt},
        ReadingCase{"EverySevenBytes", 999999, made_letters(7), letters(7), std::nullopt},
        ReadingCase{"EverySevenBytesInATinyFile", 24, made_letters(7), letters(7), std::nullopt},
        ReadingCase{"DefaultPeriod", 2500001, made_letters(10000), letters(10000), std::nullopt},
        ReadingCase{"SmallFilePeriod", 65536, made_letters(100), letters(100), std::nullopt},
        ReadingCase{"TinyFilePeriod", 24, made_letters(10), letters(10), std::nullopt},
        ReadingCase{"TinyFilePeriodShorterStill", 23, made_letters(10), letters(10), std::nullopt},
        // One letter to a section: no change inside any of them.
        ReadingCase{"PeriodOfASection", 2500001, made_letters(1000000), letters(1000000), std::nullopt},
        ReadingCase{"PeriodLongerThanASection", 2500001, made_letters(2000000), character(65, true),
                    letters(format::LONGER_THAN_ANY_SECTION)},
        ReadingCase{"PeriodLongerThanTheFile", 65536, made_letters(100000), character(65, true),
                    letters(format::LONGER_THAN_ANY_SECTION)}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

// A fill to be written at every size of the grid below.
struct FillGridCase {
    const char* name;
    FillChoice made;
    // The alphabet at the period the writer offers for each size.
    bool offered_period = false;
    friend void PrintTo(const FillGridCase& c, std::ostream* stream) { *stream << c.name; }
};

class InferLayoutAtEverySize : public testing::TestWithParam<FillGridCase> {};

// Whatever the reading, when two give the same bytes, it must rebuild the
// file byte for byte.
TEST_P(InferLayoutAtEverySize, RebuildsTheFile)
{
    // The sizes span an empty file, tiny files, one below a section, exactly a section and one
    // ending in a partial section.
    for (const std::uint64_t size : {0, 1, 23, 24, 65536, 999999, 1000000, 2500001}) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        FillChoice made = GetParam().made;
        if (GetParam().offered_period)
            made.letter_period = offered_period(size);
        const std::string file = expected_file(size, made);
        // Without checkpoints these are one byte value throughout: what the
        // user states is all that tells them from a medium that lost its
        // data.
        StatedSettings stated;
        // A fill with checkpoints is left unstated, so the file alone must decide; a bare fill
        // states that checkpoints are off.
        stated.has_checkpoints = !made.checkpoints;
        stated.checkpoints = made.checkpoints;

        const Inference inference = infer(file, stated);

        ASSERT_TRUE(inference.recognised);
        EXPECT_EQ(inference.expected.layout.section_size, section_size_of(size));
        EXPECT_EQ(inference.expected.layout.file_size, size);
        // Bytes are compared rather than settings, because readings such as zero fill and
        // character 0 differ as settings yet produce the same file.
        EXPECT_TRUE(same_bytes(expected_file(size, as_choice(inference.expected.layout)), file))
            << "read as " << describe(inference.expected.layout);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CheckInference, InferLayoutAtEverySize,
    testing::Values(FillGridCase{"Zeros", ZEROS}, FillGridCase{"ZerosWithoutCheckpoints", BARE_ZEROS},
                    FillGridCase{"Character0", made_character(0, true)},
                    FillGridCase{"Character0WithoutCheckpoints", made_character(0, false)},
                    // The blank of the checkpoints' own.
                    FillGridCase{"Character32", made_character(32, true)},
                    FillGridCase{"Character42", made_character(42, true)},
                    FillGridCase{"Character42WithoutCheckpoints", made_character(42, false)},
                    FillGridCase{"Character65", made_character(65, true)},
                    FillGridCase{"Character255WithoutCheckpoints", made_character(255, false)},
                    FillGridCase{"OfferedPeriod", made_letters(0), true},
                    FillGridCase{"EveryByte", made_letters(1)}, FillGridCase{"EverySevenBytes", made_letters(7)},
                    FillGridCase{"DefaultPeriod", made_letters(10000)},
                    FillGridCase{"PeriodOfASection", made_letters(1000000)},
                    FillGridCase{"PeriodLongerThanASection", made_letters(2000000)}),
    [](const testing::TestParamInfo<FillGridCase>& info) { return std::string(info.param.name); });

// An intact file with one byte, at `offset`, overwritten by `value`.
struct DamagedHeadCase {
    const char* name;
    std::uint64_t size;
    FillChoice made;
    std::uint64_t offset;
    char value;
    friend void PrintTo(const DamagedHeadCase& c, std::ostream* stream) { *stream << c.name; }
};

class InferLayoutOfADamagedHead : public testing::TestWithParam<DamagedHeadCase> {};

TEST_P(InferLayoutOfADamagedHead, ReadsItAsTheIntactFile)
{
    const DamagedHeadCase& c = GetParam();
    std::string file = expected_file(c.size, c.made);
    // Intact, a file without checkpoints is one byte value throughout, and
    // read as such only when stated.
    StatedSettings checkpoints_off;
    checkpoints_off.has_checkpoints = !c.made.checkpoints;
    checkpoints_off.checkpoints = false;
    // The intact reading is the reference that the damaged file must match.
    const Inference intact = infer(file, checkpoints_off);
    ASSERT_TRUE(intact.recognised);
    // Damage that left the byte unchanged would prove nothing. `at` also stops the test if
    // `offset` lies past the file.
    ASSERT_NE(file.at(c.offset), c.value);
    file[c.offset] = c.value;

    // Read with nothing stated: for a bare fill, the changed byte alone ends the single-value run,
    // and the reading must still match the intact one.
    const Inference damaged = infer(file);

    ASSERT_TRUE(damaged.recognised);
    EXPECT_EQ(describe(damaged.expected.layout), describe(intact.expected.layout));
    EXPECT_EQ(damaged.expected.layout.section_size, intact.expected.layout.section_size);
    EXPECT_EQ(damaged.expected.layout.file_size, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    CheckInference, InferLayoutOfADamagedHead,
    testing::Values(
        DamagedHeadCase{"ZerosFill", 2500001, ZEROS, 10, 'x'},
        // The section size then comes from the checkpoint of the section after.
        DamagedHeadCase{"CharacterCheckpoint", 3000000, made_character(42, true), 12, '#'},
        // A single section: the file's own size tells the same.
        DamagedHeadCase{"ZerosOnlyCheckpoint", 65536, ZEROS, 3, '7'},
        DamagedHeadCase{"CharacterWithoutCheckpoints", 2500001, made_character(42, false), 999999, '+'},
        DamagedHeadCase{"EveryByte", 2500001, made_letters(1), 100, 'A'},
        DamagedHeadCase{"EverySevenBytes", 2500001, made_letters(7), 1000, '#'},
        DamagedHeadCase{"DefaultPeriodAtAChange", 3000000, made_letters(10000), 500000, 'Z'},
        DamagedHeadCase{"SmallFilePeriod", 65536, made_letters(100), 30000, '#'},
        DamagedHeadCase{"LongerPeriod", 2500001, made_letters(2000000), 7, '#'}),
    [](const testing::TestParamInfo<DamagedHeadCase>& info) { return std::string(info.param.name); });

// A fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string noise(std::size_t count)
{
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& value : bytes)
        value = static_cast<char>(byte(generator));
    return bytes;
}

// The samples with those of sections [lost_from, lost_to) holding nothing
// but `lost`.
SectionSamples samples_of_a_loss(const SectionSamples& intact, std::uint64_t lost_from, std::uint64_t lost_to,
                                 char lost)
{
    SectionSamples samples = intact;
    for (SectionSample& sample : samples) {
        // The section index of the sample, for example offset 3,500,000 lies in section 3.
        const std::uint64_t k = sample.offset / SECTION;
        if (k >= lost_from && k < lost_to)
            std::fill(sample.bytes.begin(), sample.bytes.end(), static_cast<unsigned char>(lost));
    }
    return samples;
}

// Sections sampled as the checker samples a file of `sections` full ones.
SectionSamples samples_of(std::uint64_t sections, const FillChoice& made)
{
    SectionSamples samples;
    for (const std::uint64_t k : sampled_sections(sections)) {
        // Sections before `FIRST_SAMPLED` are taken whole; later ones contribute only their first
        // `SPREAD_SAMPLE_BYTES`.
        const std::size_t length = k < FIRST_SAMPLED ? SECTION : SPREAD_SAMPLE_BYTES;
        // Builds section `k` of a file of `sections` full sections and cuts it to the sampled
        // length.
        const std::string bytes = expected_section(sections * SECTION, SECTION, made, k).substr(0, length);
        samples.push_back({k * SECTION, std::vector<unsigned char>(bytes.begin(), bytes.end())});
    }
    return samples;
}

// A file of four thousand sections that lost 95 % of them at its head,
// its middle or its tail: the few sampled sections that kept their data
// outweigh all those that hold one byte value.
TEST(CheckInference, ReadsAFileThatLostAlmostAllFromTheSectionsThatKeptTheirData)
{
    constexpr std::uint64_t SECTIONS = 4000;
    // 4000 × 95 / 100 = 3800 sections lost. The starts are 0, (4000 − 3800) / 2 = 100 and 4000 −
    // 3800 = 200, that is at the head, middle and tail.
    constexpr std::uint64_t LOST = SECTIONS * 95 / 100;
    const FillChoice fills[] = {made_letters(10000), ZEROS, made_character(42, true)};
    const std::uint64_t starts[] = {0, (SECTIONS - LOST) / 2, SECTIONS - LOST};
    for (const FillChoice& made : fills) {
        const SectionSamples intact = samples_of(SECTIONS, made);
        for (const std::uint64_t start : starts) {
            // Both the all-zero and the all-0xFF patterns of a medium that lost its data are
            // tried.
            for (const char lost : {'\0', '\xff'}) {
                SCOPED_TRACE(testing::Message() << "lost from section " << start << " to " << static_cast<int>(lost));
                // The samples go straight to `infer_layout`, so no 4,000,000,000-byte file has to
                // be built.
                const Inference inference =
                    infer_layout(samples_of_a_loss(intact, start, start + LOST, lost), SECTIONS * SECTION, {});
                ASSERT_TRUE(inference.recognised);
                EXPECT_EQ(describe(inference.expected.layout), describe(layout_of(made)));
            }
        }
    }
}

TEST(CheckInference, DoesNotRecogniseRandomBytes)
{
    // Random bytes must not be taken for test data at any of these sizes: tiny, below a section,
    // and over several sections.
    for (const std::size_t size : {std::size_t{30}, std::size_t{100000}, std::size_t{3000000}}) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        EXPECT_FALSE(infer(noise(size)).recognised);
    }
}

// Damaged past recognition, but its checkpoint says what it was meant to be.
TEST(CheckInference, RecognisesRandomBytesUnderARealCheckpoint)
{
    std::string file = noise(100000);
    // Zeros with checkpoints; the checkpoint record runs up to the first NUL in the file.
    const std::string zeros = expected_file(100000, ZEROS);
    // The record and its terminating zero.
    const std::string head = zeros.substr(0, zeros.find('\0') + 1);
    // Only the record is genuine; every byte after it is noise.
    file.replace(0, head.size(), head);

    const Inference inference = infer(file);

    EXPECT_TRUE(inference.recognised);
    EXPECT_TRUE(inference.expected.layout.checkpoints);
    // At 100,000 bytes the file is below a section, so that is the section size.
    EXPECT_EQ(inference.expected.layout.section_size, 100000u);
}

// Each `stated_*` helper sets one `has_` flag together with its value; the rest stay unstated.
StatedSettings stated_fill(format::FillMode mode)
{
    StatedSettings stated;
    stated.has_fill_mode = true;
    stated.fill_mode = mode;
    return stated;
}

StatedSettings stated_period(std::uint32_t period)
{
    // A stated period implies the alphabet fill, so both are stated.
    StatedSettings stated = stated_fill(format::FILL_ALPHABET);
    stated.has_letter_period = true;
    stated.letter_period = period;
    return stated;
}

StatedSettings stated_character(unsigned char byte)
{
    StatedSettings stated = stated_fill(format::FILL_CHAR);
    stated.has_fill_byte = true;
    stated.fill_byte = byte;
    return stated;
}

StatedSettings stated_checkpoints(bool on)
{
    StatedSettings stated;
    stated.has_checkpoints = true;
    stated.checkpoints = on;
    return stated;
}

StatedSettings stated_size(std::uint64_t size)
{
    StatedSettings stated;
    stated.has_size = true;
    stated.size = size;
    return stated;
}

// A file, the settings the user states, and the reading, section size and size that must result.
struct StatedCase {
    const char* name;
    std::string file;
    StatedSettings stated;
    format::FileLayout read_as;
    std::uint32_t section_size;
    std::uint64_t expected_size;
    friend void PrintTo(const StatedCase& c, std::ostream* stream) { *stream << c.name; }
};

class InferLayoutAsStated : public testing::TestWithParam<StatedCase> {};

// What is stated is taken even where the file says otherwise, and then no
// other reading is offered.
TEST_P(InferLayoutAsStated, TakesTheStatedSettings)
{
    const StatedCase& c = GetParam();

    const Inference inference = infer(c.file, c.stated);

    ASSERT_TRUE(inference.recognised);
    EXPECT_EQ(describe(inference.expected.layout), describe(c.read_as));
    // Once settings are stated, no second reading may be offered.
    EXPECT_FALSE(inference.has_alternative) << describe(inference.alternative);
    EXPECT_EQ(inference.expected.layout.section_size, c.section_size);
    EXPECT_EQ(inference.expected.layout.file_size, c.expected_size);
}

// The stated value wins even against the file's contents. Letters are read as zero fill, zeros as
// character 43, and noise as zero fill; a stated size of 5,000,000 replaces the 3,000,000 the file
// holds.
INSTANTIATE_TEST_SUITE_P(
    CheckInference, InferLayoutAsStated,
    testing::Values(
        StatedCase{"ZeroFillOfLetters", expected_file(2500001, made_letters(10000)), stated_fill(format::FILL_ZERO),
                   zero_fill(true), 1000000, 2500001},
        StatedCase{"PeriodOfOtherLetters", expected_file(2500001, made_letters(10000)), stated_period(7), letters(7),
                   1000000, 2500001},
        StatedCase{"CharacterOfZeros", expected_file(65536, ZEROS), stated_character(43), character(43, true), 65536,
                   65536},
        StatedCase{"CharacterFillOfZeros", expected_file(65536, ZEROS), stated_fill(format::FILL_CHAR), character(0, true),
                   65536, 65536},
        StatedCase{"ZeroFillOfZeros", expected_file(65536, ZEROS), stated_fill(format::FILL_ZERO), zero_fill(true), 65536,
                   65536},
        StatedCase{"NoCheckpointsWhereThereAre", expected_file(65536, made_character(42, true)),
                   stated_checkpoints(false), character(42, false), 65536, 65536},
        StatedCase{"CheckpointsWhereThereAreNone", expected_file(65536, BARE_ZEROS), stated_checkpoints(true),
                   zero_fill(true), 65536, 65536},
        StatedCase{"LargerSize", expected_file(3000000, made_letters(10000)), stated_size(5000000), letters(10000),
                   1000000, 5000000},
        // The writer cuts a file below a section into one section of its size.
        StatedCase{"LargerSizeOfASmallFile", expected_file(65536, made_character(42, true)), stated_size(70000),
                   character(42, true), 70000, 70000},
        StatedCase{"FillOfRandomBytes", noise(100000), stated_fill(format::FILL_ZERO), zero_fill(true), 100000, 100000}),
    [](const testing::TestParamInfo<StatedCase>& info) { return std::string(info.param.name); });

// A file of nothing but `value`.
struct OneValueCase {
    const char* name;
    std::string file;
    unsigned char value;
    friend void PrintTo(const OneValueCase& c, std::ostream* stream) { *stream << c.name; }
};

class OneValueFile : public testing::TestWithParam<OneValueCase> {};

// Nothing but one byte value is what a medium returns that lost the data,
// or a sparse file: no test data, unless the user says it was written so.
TEST_P(OneValueFile, IsNotTakenForTestDataUnlessItsFillIsStated)
{
    const OneValueCase& c = GetParam();

    const Inference unstated = infer(c.file);
    const Inference stated = infer(c.file, stated_character(c.value));

    // Unstated, the file is refused with the reason `one_value` and the value found. Stated, it
    // must rebuild byte for byte.
    EXPECT_FALSE(unstated.recognised);
    EXPECT_EQ(unstated.why_not, Unrecognised::one_value);
    EXPECT_EQ(unstated.value, c.value);
    ASSERT_TRUE(stated.recognised);
    EXPECT_TRUE(same_bytes(expected_file(c.file.size(), as_choice(stated.expected.layout)), c.file));
}

// `ErasedFlash` is 12,000,000 bytes of 0xFF, longer than the head the inference reads.
INSTANTIATE_TEST_SUITE_P(
    CheckInference, OneValueFile,
    testing::Values(OneValueCase{"ZerosWithoutCheckpoints", expected_file(2500001, BARE_ZEROS), 0},
                    OneValueCase{"Character42WithoutCheckpoints", expected_file(2500001, made_character(42, false)), 42},
                    OneValueCase{"Character65WithoutCheckpoints", expected_file(65536, made_character(65, false)), 65},
                    OneValueCase{"OneByte", "x", 'x'},
                    // Past the nine blanks a checkpoint starts with.
                    OneValueCase{"TenBlanks", std::string(10, ' '), ' '},
                    OneValueCase{"ErasedFlash", std::string(12000000, '\xff'), 0xff}),
    [](const testing::TestParamInfo<OneValueCase>& info) { return std::string(info.param.name); });

// A few blanks are the head of a checkpoint: a file of them is one.
TEST(CheckInference, ReadsAFewBlanksAsTheHeadOfACheckpoint)
{
    // One to nine blanks are recognised as zero fill with checkpoints, whereas ten blanks are
    // refused as a one-value file.
    for (std::size_t size = 1; size <= 9; ++size) {
        const Inference inference = infer(std::string(size, ' '));
        ASSERT_TRUE(inference.recognised) << size << " blanks";
        EXPECT_EQ(describe(inference.expected.layout), describe(zero_fill(true))) << size << " blanks";
    }
}

TEST(CheckInference, RecognisesNoLettersWhereTheAlphabetIsStatedButNoneShow)
{
    // Stating the alphabet does not make letters appear: zeros with that statement are refused,
    // unlike other stated fills that override the file.
    EXPECT_FALSE(infer(expected_file(65536, ZEROS), stated_fill(format::FILL_ALPHABET)).recognised);
}

// A file written at `written` bytes and cut to its first `kept`; `lower_bound` says whether the
// size found is only a minimum.
struct CutCase {
    const char* name;
    std::uint64_t written;
    FillChoice made;
    std::uint64_t kept;
    std::uint32_t section_size;
    std::uint64_t expected_size;
    bool lower_bound;
    friend void PrintTo(const CutCase& c, std::ostream* stream) { *stream << c.name; }
};

class InferLayoutOfACutFile : public testing::TestWithParam<CutCase> {};

// The checkpoints tell the size of a file below a section whole; of a
// larger file, only that it had at least a section.
TEST_P(InferLayoutOfACutFile, TakesTheSizeTheCheckpointsTell)
{
    const CutCase& c = GetParam();
    // `substr` drops everything past `kept`.
    const std::string file = expected_file(c.written, c.made).substr(0, c.kept);

    const Inference inference = infer(file);

    ASSERT_TRUE(inference.recognised);
    EXPECT_TRUE(inference.expected.layout.checkpoints);
    EXPECT_EQ(inference.expected.layout.section_size, c.section_size);
    EXPECT_EQ(inference.expected.layout.file_size, c.expected_size);
    EXPECT_EQ(inference.expected.size_is_lower_bound, c.lower_bound);
}

// A 65536-byte file cut to 30000 is still known as 65536 from its checkpoints. A 1,000,000-byte
// file cut to 600,000 gives 1,000,000 only as a lower bound, since a larger file also has a first
// section of that size.
INSTANTIATE_TEST_SUITE_P(
    CheckInference, InferLayoutOfACutFile,
    testing::Values(CutCase{"BelowASection", 65536, ZEROS, 30000, 65536, 65536, false},
                    CutCase{"OneWholeSection", 1000000, ZEROS, 600000, 1000000, 1000000, true},
                    // Past the first section, the file's own size is all there is.
                    CutCase{"SeveralSections", 5000000, made_letters(10000), 3500000, 1000000, 3500000, false},
                    // Longer than the head the inference reads.
                    CutCase{"LongerThanTheHead", 12000000, made_letters(10000), 12000000, 1000000, 12000000, false}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

} // namespace
