/*
 * Checks the random fill of generated files. `fill_random`, which may use the processor's AES
 * instructions, and `fill_random_plain` must both lay the reference model's bytes at any offset
 * and length. A file must also come out the same however its ranges are cut. Other tests check the
 * marks stored in each 512-byte block: each names its tag, set offset, set size and file number,
 * no two share bytes, and `read_mark` refuses damaged or foreign bytes. `filled` is the common way
 * into either routine, and it catches writes past the range.
 */
#include "generate/random_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "generate/checkpoint.h"
#include "generate/random_mark.h"
#include "tests/support/expected_file.h"
#include "tests/support/random_fill_model.h"

namespace {

using namespace format;

constexpr std::uint64_t TAG = 0x0123456789abcdef;
// One section of the file; the tests place section starts at multiples of it.
constexpr std::uint64_t SECTION = 1000000;
constexpr char GUARD = '#';
constexpr std::size_t GUARD_BYTES = 64;

using Filler = void (*)(const RandomFillParameters&, std::uint64_t, std::size_t, char*);

// The range as `fill` lays it, checked not to spill past its end.
std::string filled(Filler fill, const RandomFillParameters& parameters, std::uint64_t file_offset, std::size_t length)
{
    // The range plus a 64-byte band of '#' after it. Any write past the range that changes the
    // band fails the test, and the band is cut off before the bytes are returned.
    std::string buffer(length + GUARD_BYTES, GUARD);
    fill(parameters, file_offset, length, buffer.data());
    EXPECT_EQ(buffer.substr(length), std::string(GUARD_BYTES, GUARD)) << "bytes written past the range";
    buffer.resize(length);
    return buffer;
}

std::string modelled(const RandomFillParameters& p, std::uint64_t file_offset, std::uint64_t length)
{
    // Repacks the parameters into the model's argument, so that both routines are compared with
    // one reference.
    return model_random_bytes({p.tag, p.set_size, p.file_number, p.file_start}, file_offset, length);
}

TEST(RandomFillTest, RangesAroundBlockAndSectionEdgesHoldTheModelsBytes)
{
    // Offsets and lengths sit just before, on and just after 512-byte block edges and million-byte
    // section edges, where a fill moves from one block or section to the next.
    const struct {
        std::uint64_t file_start;
        std::uint64_t file_offset;
        std::size_t length;
        std::uint64_t tag;
        std::uint64_t set_size;
        std::uint32_t file_number;
    } cases[] = {
        {0, 0, 0, TAG, 2500000, 0},
        {0, 0, 1, TAG, 2500000, 0},
        {0, 0, 511, TAG, 2500000, 0},
        {0, 0, 512, TAG, 2500000, 0},
        {0, 0, 513, TAG, 2500000, 0},
        {0, 1, 511, TAG, 2500000, 0},
        {0, 511, 2, TAG, 2500000, 0},
        {0, 512, 1, TAG, 2500000, 0},
        {0, 513, 1, TAG, 2500000, 0},
        {0, 999999, 1, TAG, 2500000, 0},
        {0, 999999, 2, TAG, 2500000, 0},
        // A whole section, 64 bytes into a block.
        {0, 1000000, 1000000, TAG, 2500000, 0},
        {0, 1000001, 999, TAG, 2500000, 0},
        // The end of a 2,500,000-byte file, inside a block.
        {0, 2499000, 1000, TAG, 2500000, 0},
        // A file that starts in its set where no block of 512 would.
        {1000000, 0, 1100, TAG, 0, 1},
        {1000000, 2499500, 500, TAG, 0, 1},
        {3000000, 999999, 513, 0, 10000000, 3},
        // Set offsets past 2^64 wrap, for the offsets of the stream and of
        // the mark alike: this file's set offsets wrap at 551,616.
        {18446744073709000000u, 551000, 1300, UINT64_MAX, 0, UINT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " bytes from " << c.file_offset << " of a file starting at "
                                          << c.file_start);
        const RandomFillParameters parameters{c.tag, c.set_size, c.file_number, c.file_start};
        // The model is computed once per case, and both routines must equal it, so each also
        // equals the other.
        const std::string expected = modelled(parameters, c.file_offset, c.length);
        EXPECT_TRUE(same_bytes(filled(fill_random, parameters, c.file_offset, c.length), expected));
        EXPECT_TRUE(same_bytes(filled(fill_random_plain, parameters, c.file_offset, c.length), expected));
    }
}

TEST(RandomFillTest, TheProcessorsAesInstructionsMakeThePlainPathsBytes)
{
    // Comparing the two routines only tests something when the AES path exists.
    if (!random_fill_uses_aes_instructions())
        GTEST_SKIP() << "this processor has no AES instructions: fill_random is the plain path";
    // A fixed seed gives the same 100 cases on every run.
    std::mt19937_64 random(20260101);
    for (int n = 0; n < 100; ++n) {
        // File starts are multiples of a section below 10^12. Offsets fall below 2^50, and lengths
        // below 20,000.
        const RandomFillParameters parameters{random(), random(), static_cast<std::uint32_t>(random()),
                                              random() % 1000000 * SECTION};
        const std::uint64_t file_offset = random() % (std::uint64_t{1} << 50);
        const std::size_t length = random() % 20000;
        SCOPED_TRACE(::testing::Message() << length << " bytes from " << file_offset);
        ASSERT_TRUE(same_bytes(filled(fill_random, parameters, file_offset, length),
                               filled(fill_random_plain, parameters, file_offset, length)));
    }
}

TEST(RandomFillTest, AFileIsTheSameHoweverItsRangesAreCut)
{
    const RandomFillParameters parameters{TAG, 0, 2, 7000000};
    const std::size_t file_size = 2100000;
    const std::string whole = filled(fill_random, parameters, 0, file_size);
    // Pieces of 777 and 13 bytes start in the middle of blocks, so each call must pick the stream
    // up part-way. The last piece is cut short by the std::min.
    for (const std::size_t piece : {std::size_t{1000000}, std::size_t{777}, std::size_t{512}, std::size_t{64},
                                    std::size_t{13}}) {
        SCOPED_TRACE(::testing::Message() << "pieces of " << piece << " bytes");
        std::string pieces(file_size, '\0');
        for (std::size_t at = 0; at < file_size; at += piece)
            fill_random(parameters, at, std::min(piece, file_size - at), pieces.data() + at);
        EXPECT_TRUE(same_bytes(pieces, whole));
    }
}

// No 16-byte chunk appears twice: not within a file, not in two files of a
// set, not in the files of two runs.
TEST(RandomFillTest, NoChunkRepeatsAcrossFilesOfASetOrRuns)
{
    // Two files of one set, the second starting where the first ends, and one file of a run with
    // another tag.
    const std::size_t file_size = 1000000;
    const RandomFillParameters files[] = {
        {TAG, 2000000, 0, 0},
        {TAG, 2000000, 1, 1000000},
        {TAG + 1, 2000000, 0, 0},
    };
    std::unordered_set<std::string> chunks;
    std::size_t seen = 0;
    for (const auto& file : files) {
        const std::string bytes = filled(fill_random, file, 0, file_size);
        for (std::size_t at = 0; at < file_size; at += 16, ++seen)
            chunks.insert(bytes.substr(at, 16));
    }
    // Every one of the 3 × 62,500 chunks was inserted, so the set reaches `seen` only if no chunk
    // equals another.
    EXPECT_EQ(chunks.size(), seen);
}

// The longest checkpoint at the start of every section, over eight sections
// so that a section starts at each of the eight places a block offers it:
// every block still names itself.
TEST(RandomFillTest, EveryBlocksMarkNamesItsBlockUnderTheCheckpoints)
{
    const RandomFillParameters parameters{TAG, 20000000, 1, 1000000};
    const std::size_t file_size = 8500000;
    std::string bytes = filled(fill_random, parameters, 0, file_size);
    // Each section starts 1,000,000 mod 512 = 64 bytes further into its block than the one before.
    // Sections 0 to 7 therefore begin at block offsets 0, 64, ..., 448, and the checkpoints
    // overwrite the first bytes at each.
    for (std::size_t section_start = 0; section_start < file_size; section_start += SECTION)
        std::memset(bytes.data() + section_start, '9', CHECKPOINT_RECORD_MAX);

    std::uint64_t block = 0;
    for (; mark_file_offset(block) + RANDOM_MARK_BYTES <= file_size; ++block) {
        const std::optional<BlockMark> mark = read_mark(bytes.data() + mark_file_offset(block));
        ASSERT_TRUE(mark.has_value()) << "block " << block;
        // The set offset is the file start plus 512 per block: for block 3, 1,000,000 + 1,536 =
        // 1,001,536.
        const BlockMark expected{TAG, 1000000 + 512 * block, 20000000, 1};
        ASSERT_EQ(*mark, expected) << "block " << block;
        ASSERT_EQ(mark_of_block(parameters, block), expected) << "block " << block;
    }
    // Every block, the short last one included, keeps its whole mark: 8,500,000 bytes make
    // ceil(8,500,000 / 512) = 16,602 blocks.
    EXPECT_EQ(block, (file_size + 511) / 512);
}

TEST(RandomFillTest, ASampleHoldsTheMarksThatLieWhollyInIt)
{
    // In section 0, block b's mark lies at 512 b + 24 for 40 bytes. For 600 bytes from 25, block
    // 0's mark starts at 24, before the sample, and block 2's starts at 1,048, ending past 625. So
    // only block 1, at 536 to 576, counts.
    const struct {
        std::uint64_t file_offset;
        std::uint64_t length;
        MarkedBlocks marks;
    } cases[] = {
        {0, 0, {0, 0}},
        {0, 63, {0, 0}},
        {0, 64, {0, 1}},
        {24, 40, {0, 1}},
        {25, 600, {1, 1}},
        {0, 2500000, {0, 4883}},
        // Section 1: block 1953's mark ends 40 bytes before it starts.
        {1000000, 1000000, {1954, 1953}},
        {1000000, 471, {1954, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " bytes from " << c.file_offset);
        const MarkedBlocks marks = marks_within(c.file_offset, c.length);
        EXPECT_EQ(marks, c.marks);
        if (marks.count == 0)
            continue;
        // Each mark counted must lie wholly inside the sample, the first and the last alike.
        EXPECT_GE(mark_file_offset(marks.first), c.file_offset);
        EXPECT_LE(mark_file_offset(marks.first + marks.count - 1) + RANDOM_MARK_BYTES, c.file_offset + c.length);
    }
}

TEST(RandomFillTest, NoTwoMarksShareTheirBytes)
{
    const std::size_t file_size = 4000000;
    const std::string bytes = filled(fill_random, {TAG, file_size, 0, 0}, 0, file_size);
    std::set<std::string> marks;
    std::string previous;
    for (std::uint64_t block = 0; mark_file_offset(block) < file_size; ++block) {
        const std::string mark = bytes.substr(mark_file_offset(block), RANDOM_MARK_BYTES);
        EXPECT_TRUE(marks.insert(mark).second) << "block " << block;
        // Besides being unique, each 8-byte word of a mark must differ from the same word of the
        // previous block's mark, so neighbouring marks share no word in place.
        for (std::size_t word = 0; !previous.empty() && word < RANDOM_MARK_BYTES; word += 8)
            EXPECT_NE(mark.substr(word, 8), previous.substr(word, 8)) << "block " << block << ", word at " << word;
        previous = mark;
    }
}

TEST(RandomMarkTest, AnyChangedByteOfAMarkMakesItNoMark)
{
    const BlockMark marks[] = {
        {0, 0, 0, 0},
        {UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT32_MAX},
        {TAG, 2499584, 2500000, 0},
        {TAG, 1000064, 0, 4294967295u},
    };
    for (const auto& mark : marks) {
        SCOPED_TRACE(::testing::Message() << "set offset " << mark.set_offset << ", file " << mark.file_number);
        char stored[RANDOM_MARK_BYTES];
        store_mark(mark, stored);
        // The stored form must read back to the same mark before any damage is tried.
        ASSERT_EQ(read_mark(stored), mark);
        // Every other value of every byte: each flipped bit among them.
        for (std::size_t at = 0; at < RANDOM_MARK_BYTES; ++at)
            for (int change = 1; change < 256; ++change) {
                // 40 × 255 = 10,200 damaged copies per mark, and `read_mark` must refuse every
                // one.
                char damaged[RANDOM_MARK_BYTES];
                std::memcpy(damaged, stored, sizeof damaged);
                damaged[at] = static_cast<char>(damaged[at] ^ change);
                ASSERT_FALSE(read_mark(damaged).has_value()) << "byte " << at << " changed by " << change;
            }
    }
}

TEST(RandomMarkTest, BytesThatAreNoMarkAreRefused)
{
    const RandomFillParameters parameters{TAG, 2500000, 0, 0};
    const std::string blocks = filled(fill_random, parameters, 0, 1024);
    // Offsets 24 and 536 hold the marks of blocks 0 and 1; the cases below shift, splice and cut
    // them.
    const std::string mark0 = blocks.substr(24, 40), mark1 = blocks.substr(512 + 24, 40);
    char checkpoint[CHECKPOINT_RECORD_MAX];
    write_checkpoint(checkpoint, 0, 1000000);

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"zero bytes", std::string(40, '\0')},
        {"bytes of all ones", std::string(40, '\xff')},
        {"text", "The quick brown fox jumps over the lazy dog"},
        {"letters", std::string(40, 'A')},
        {"a checkpoint on zero bytes", std::string(checkpoint, sizeof checkpoint) + std::string(16, '\0')},
        {"the stream past the mark", blocks.substr(64, 40)},
        {"a mark read 8 bytes early", blocks.substr(16, 40)},
        {"a mark read 8 bytes late", blocks.substr(32, 40)},
        {"a mark read one byte late", blocks.substr(25, 40)},
        {"halves of two marks", mark0.substr(0, 20) + mark1.substr(20)},
        {"a mark under its neighbour's check", mark1.substr(0, 8) + mark0.substr(8)},
        {"a mark cut after 39 bytes", mark0.substr(0, 39) + std::string(1, '\0')},
        {"a mark cut after 8 bytes", mark0.substr(0, 8) + std::string(32, '\0')},
        {"the same mark twice, cut", (mark0 + mark0).substr(20, 40)},
    };
    for (const auto& c : cases) {
        ASSERT_GE(c.bytes.size(), RANDOM_MARK_BYTES) << c.what;
        EXPECT_FALSE(read_mark(c.bytes.data()).has_value()) << c.what;
    }

    std::mt19937_64 random(42);
    int taken = 0;
    // A million random 40-byte strings from a fixed seed; if a single one is read as a mark, the
    // test fails.
    for (int n = 0; n < 1000000; ++n) {
        std::uint64_t words[5];
        for (auto& word : words)
            word = random();
        char bytes[RANDOM_MARK_BYTES];
        std::memcpy(bytes, words, sizeof bytes);
        taken += read_mark(bytes).has_value() ? 1 : 0;
    }
    EXPECT_EQ(taken, 0) << "random 40-byte strings taken for marks";
}

// Two lowercase hex digits per byte, high half first: a byte 0xA5 becomes "a5".
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The worked example of doc/random-fill.md: a change of these bytes is a
// change of the format.
TEST(RandomFillTest, TheWorkedExampleOfTheDescription)
{
    const RandomFillParameters parameters{TAG, 2500000, 0, 0};
    const std::string file = filled(fill_random, parameters, 0, 1024);
    // The model must agree before the first 64 bytes of blocks 0 and 1 are pinned to fixed text.
    ASSERT_TRUE(same_bytes(file, modelled(parameters, 0, 1024)));
    EXPECT_EQ(hex(file.substr(0, 64)), "c6e7b96d0be9cbac126a7e3ebb06b8d08f6d983df8d321ac5e42e22b1586cafd"
                                        "f8b659468aa5e3496620ca970c0847fd163f41b755cfe2e3533b5d82eb1d728a");
    EXPECT_EQ(hex(file.substr(512, 64)), "d0f6883216e3eee88eb995bc5d5a631a220aea98869488d434f18f9c494428c9"
                                          "bfa7480080d47f2abe82b7c78fcc3bbd736922a3e676612f6fc1b7088b79709a");
}

} // namespace
