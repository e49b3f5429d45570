// The fake media the tests play with a loop device over the FUSE program's
// image return, byte for byte, what wrapped_medium works out from the file
// written to them: a medium of 8 MiB that claims 32 MiB, written whole with
// data whose every 8 bytes number their offset, and read back whole. As
// root; the tests skip without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <unistd.h>

#include "tests/support/fake_medium.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/wrapped_medium.h"

namespace {

constexpr std::uint64_t MIB = 1 << 20;
constexpr std::uint64_t CLAIMED = 32 * MIB;
constexpr std::uint64_t REAL = 8 * MIB;
constexpr std::size_t PIECE = MIB;

// Each 8 bytes hold their offset plus `base`, little-endian.
void write_numbered(const std::string& path, std::uint64_t length, std::uint64_t base)
{
    std::ofstream out(path, std::ios::binary);
    std::string piece(PIECE, '\0');
    for (std::uint64_t at = 0; at < length; at += PIECE) {
        for (std::size_t word = 0; word < PIECE; word += 8)
            for (std::size_t byte = 0; byte < 8; ++byte)
                piece[word + byte] = static_cast<char>((at + word + base) >> (8 * byte));
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
}

struct AlignedFree {
    void operator()(char* buffer) const { std::free(buffer); }
};

// Copies `length` bytes, piece by piece in order, each write done before the
// next starts: the medium sees the file written once from its start. The
// device is opened for direct I/O, so nothing comes from its page cache.
bool copy_direct(const std::string& from, int from_flags, const std::string& to, int to_flags, std::uint64_t length)
{
    const std::unique_ptr<char, AlignedFree> buffer(static_cast<char*>(std::aligned_alloc(4096, PIECE)));
    const int source = open(from.c_str(), from_flags | O_CLOEXEC);
    const int target = open(to.c_str(), to_flags | O_CLOEXEC, 0644);
    bool copied = buffer != nullptr && source >= 0 && target >= 0;
    for (std::uint64_t at = 0; copied && at < length; at += PIECE)
        copied = pread(source, buffer.get(), PIECE, static_cast<off_t>(at)) == static_cast<ssize_t>(PIECE) &&
                 pwrite(target, buffer.get(), PIECE, static_cast<off_t>(at)) == static_cast<ssize_t>(PIECE);
    copied = copied && fsync(target) == 0;
    close(source);
    close(target);
    return copied;
}

// Where the first `length` bytes of two files first differ, and what each
// holds there; empty when they agree.
std::string first_difference(const std::string& returned, const std::string& expected, std::uint64_t length)
{
    std::ifstream a(returned, std::ios::binary);
    std::ifstream b(expected, std::ios::binary);
    std::string one(length, '\0');
    std::string other(length, '\0');
    a.read(one.data(), static_cast<std::streamsize>(length));
    b.read(other.data(), static_cast<std::streamsize>(length));
    if (static_cast<std::uint64_t>(a.gcount()) != length || static_cast<std::uint64_t>(b.gcount()) != length)
        return "only " + std::to_string(a.gcount()) + " and " + std::to_string(b.gcount()) + " bytes";
    const auto here = std::mismatch(one.begin(), one.end(), other.begin()).first;
    if (here == one.end())
        return {};
    const auto offset = static_cast<std::size_t>(here - one.begin()) / 8 * 8;
    std::uint64_t got = 0;
    std::uint64_t wanted = 0;
    std::memcpy(&got, one.data() + offset, 8);
    std::memcpy(&wanted, other.data() + offset, 8);
    return "at " + std::to_string(offset) + " the bytes numbered " + std::to_string(got) + ", not " +
           std::to_string(wanted);
}

struct Medium {
    const char* name;
    FakeKind kind;
    DroppedReads beyond;
    bool in_memory;
};

void PrintTo(const Medium& medium, std::ostream* out)
{
    *out << medium.name;
}

const Medium MEDIA[] = {
    {"Plain", FakeKind::plain, DroppedReads::zeros, false},
    {"Wrapping", FakeKind::wrap, DroppedReads::zeros, false},
    {"WrappingInMemory", FakeKind::wrap, DroppedReads::zeros, true},
    {"DroppingToZeros", FakeKind::drop, DroppedReads::zeros, false},
    {"DroppingToOnes", FakeKind::drop, DroppedReads::ones, false},
    {"DroppingToWhatItHeld", FakeKind::drop, DroppedReads::held, false},
};

// The medium, and whether the loop device is asked for direct I/O.
class FakeMediumReading : public testing::TestWithParam<std::tuple<Medium, bool>> {};

TEST_P(FakeMediumReading, ReturnsWhatTheModelOfItWorksOut)
{
    const auto [medium, direct] = GetParam();
    TemporaryDirectory directory;
    const std::string written = directory.file("written");
    const std::string held = directory.file("held");

    FakeMediumPlan plan;
    plan.kind = medium.kind;
    plan.claimed_bytes = CLAIMED;
    plan.real_bytes = medium.kind == FakeKind::plain ? CLAIMED : REAL;
    plan.beyond = medium.beyond;
    plan.in_memory = medium.in_memory;
    plan.direct_io = direct;
    if (medium.beyond == DroppedReads::held) {
        write_numbered(held, CLAIMED, std::uint64_t{1} << 62);
        plan.held_before = held;
    }
    FakeMedium fake(directory.path(), plan);
    if (!fake.ready())
        GTEST_SKIP() << fake.why();
    if (direct && !fake.direct_io())
        GTEST_SKIP() << "the loop device over the image took no direct I/O";
    write_numbered(written, CLAIMED, 0);

    ASSERT_TRUE(copy_direct(written, O_RDONLY, fake.device(), O_WRONLY | O_DIRECT, CLAIMED));
    const std::string returned = directory.file("returned");
    ASSERT_TRUE(copy_direct(fake.device(), O_RDONLY | O_DIRECT, returned, O_WRONLY | O_CREAT, CLAIMED));

    std::string expected = directory.file("expected");
    switch (medium.kind) {
    case FakeKind::plain:
        expected = written;
        break;
    case FakeKind::wrap:
        write_wrapped_medium(written, REAL, expected);
        break;
    case FakeKind::drop: {
        const unsigned char fill = medium.beyond == DroppedReads::ones ? 0xFF : 0x00;
        const std::string before = medium.beyond == DroppedReads::held ? held : std::string();
        write_dropping_medium(written, REAL, DroppedBytes{fill, before}, expected);
        break;
    }
    }
    EXPECT_EQ(first_difference(returned, expected, CLAIMED), "");
    // The writes landed where the medium keeps them, not only somewhere the
    // reads find them again: its bytes hold what its first lap returns.
    if (!fake.backing().empty()) {
        EXPECT_EQ(first_difference(fake.backing(), expected, plan.real_bytes), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Media, FakeMediumReading, testing::Combine(testing::ValuesIn(MEDIA), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Medium, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "DirectLoop" : "BufferedLoop");
                         });

// An ext4 on the medium, as a user would have it on a stick: read back after
// a remount, so that the file comes from the medium.
TEST(FakeMediumWithExt4, KeepsAFileOnAMediumThatHoldsWhatItClaims)
{
    TemporaryDirectory directory;
    FakeMediumPlan plan;
    plan.claimed_bytes = CLAIMED;
    FakeMedium fake(directory.path(), plan);
    if (!fake.ready())
        GTEST_SKIP() << fake.why();
    ASSERT_TRUE(fake.mount_ext4()) << fake.why();

    write_numbered(directory.file("written"), 12 * MIB, 0);
    write_numbered(fake.file("data"), 12 * MIB, 0);
    ASSERT_TRUE(fake.remount());

    EXPECT_EQ(first_difference(fake.file("data"), directory.file("written"), 12 * MIB), "");
}

// 12 MiB of data cannot all be kept in 8 MiB, whatever ext4 does with it: the
// file comes back damaged, or the file system does not mount again.
TEST(FakeMediumWithExt4, LosesPartOfAFileLargerThanAWrappingMediumHolds)
{
    TemporaryDirectory directory;
    FakeMediumPlan plan;
    plan.kind = FakeKind::wrap;
    plan.claimed_bytes = CLAIMED;
    plan.real_bytes = REAL;
    FakeMedium fake(directory.path(), plan);
    if (!fake.ready())
        GTEST_SKIP() << fake.why();
    ASSERT_TRUE(fake.mount_ext4()) << fake.why();

    write_numbered(directory.file("written"), 12 * MIB, 0);
    write_numbered(fake.file("data"), 12 * MIB, 0);

    if (fake.remount()) {
        EXPECT_NE(first_difference(fake.file("data"), directory.file("written"), 12 * MIB), "");
    }
}

} // namespace
