// The reader hands out the file's bytes in order whatever the pieces asked
// for: across its reads, across the end of its ring of blocks, from an
// offset inside a page, past the end of the file; from the medium and
// through the cache alike.
#include "check/medium_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"

using namespace check;

namespace {

constexpr std::uint32_t MiB = 1 << 20;

// Each byte tells its offset apart from its neighbours' and from those a
// block or a ring away.
unsigned char byte_at(std::uint64_t offset)
{
    // Multiplying offset plus one by a large odd constant and keeping the top byte scatters
    // neighbouring offsets; the plus one keeps offset 0 from giving a zero product.
    const std::uint64_t mixed = (offset + 1) * 0x9E3779B97F4A7C15ULL;
    return static_cast<unsigned char>(mixed >> 56);
}

// Builds the whole pattern in memory before one write, so a size of 0 leaves an empty file.
std::string write_pattern_file(const TemporaryDirectory& directory, std::uint64_t size)
{
    std::vector<char> bytes(size);
    for (std::uint64_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(byte_at(i));
    const std::string path = directory.file("pattern.bin");
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    return path;
}

struct ReadingCase {
    const char* name;
    std::uint64_t file_size;
    std::uint64_t offset;
    // The pieces asked for, in turn, over and over.
    std::vector<std::uint32_t> pieces;
};

void PrintTo(const ReadingCase& reading, std::ostream* out)
{
    *out << reading.name;
}

// File sizes are chosen against the 2 MiB read: 2 MiB exactly ends on a read's edge, and 90 MiB +
// 777 ends 777 bytes into one; the last case starts 1000 bytes past a 5000-byte file.
const ReadingCase CASES[] = {
    {"empty file", 0, 0, {1000000}},
    {"shorter than one read", 5000, 0, {1000000}},
    {"exactly one read", 2 * MiB, 0, {1000000}},
    {"sections over many turns of the ring", 90 * MiB + 777, 0, {1000000}},
    {"pieces longer than a read", 90 * MiB + 777, 0, {3 * MiB + 5}},
    {"mixed pieces", 90 * MiB + 777, 0, {999999, 1, 1000000, 4096, 65537}},
    {"from inside a page", 90 * MiB + 777, 4097, {1000000}},
    {"from inside a later read", 90 * MiB + 777, 2 * MiB + 3, {1000000, 7}},
    {"from past the end", 5000, 6000, {1000000}},
};

class MediumReaderTest : public ::testing::TestWithParam<std::tuple<ReadingCase, check::ReadingWay>> {};

TEST_P(MediumReaderTest, HandsOutTheFileInOrder)
{
    const auto& [reading, way] = GetParam();
    TemporaryDirectory directory;
    const std::string path = write_pattern_file(directory, reading.file_size);
    std::uint64_t size = 0;
    const FileHandle file = platform::open_file_for_reading(path.c_str(), size);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The reader is begun with the longest piece, the most any read_piece call below asks for.
    std::uint32_t longest = 0;
    for (const std::uint32_t piece : reading.pieces)
        longest = std::max(longest, piece);

    check::MediumReader reader;
    ASSERT_TRUE(check::begin_medium_reader(reader, file, longest, way, reading.offset));
    std::uint64_t at = reading.offset;
    std::uint64_t mismatches = 0;
    // Pieces cycle until one comes back short, which marks the end; e.g. 2 MiB in pieces of
    // 1000000 gives 1000000, 1000000, then 97152, and the loop stops.
    for (std::size_t turn = 0;; ++turn) {
        const std::uint32_t length = reading.pieces[turn % reading.pieces.size()];
        std::uint32_t got = 0;
        const unsigned char* piece = check::read_piece(reader, length, got);
        ASSERT_NE(piece, nullptr) << platform::read_failure();
        // Left is 0 once the position is at or past the end, so an offset of 6000 into a 5000-byte
        // file expects got 0 on the first piece.
        const std::uint64_t left = at < reading.file_size ? reading.file_size - at : 0;
        ASSERT_EQ(got, std::min<std::uint64_t>(length, left)) << "at " << at;
        for (std::uint32_t i = 0; i < got; ++i)
            mismatches += piece[i] != byte_at(at + i);
        // The count runs over all pieces so far, and the assert stops the test at the first piece
        // holding a wrong byte.
        ASSERT_EQ(mismatches, 0u) << "piece at " << at << " of " << got << " bytes";
        at += got;
        if (got < length)
            break;
    }
    check::end_medium_reader(reader);
    platform::close_file(file);
}

std::string case_name(const ::testing::TestParamInfo<MediumReaderTest::ParamType>& info)
{
    std::string name = std::get<0>(info.param).name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    // Both reading ways share each case's name, so the suffix keeps the generated test names
    // apart.
    return name + (std::get<1>(info.param) == ReadingWay::medium ? "_medium" : "_cached");
}

INSTANTIATE_TEST_SUITE_P(Pieces, MediumReaderTest,
                         ::testing::Combine(::testing::ValuesIn(CASES),
                                            ::testing::Values(ReadingWay::medium, ReadingWay::cached)),
                         case_name);

} // namespace
