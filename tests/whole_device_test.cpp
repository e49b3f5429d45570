// A whole block device written and checked as a medium: filegen-write
// --force writes it from its first byte, all of it or a prefix, and never
// one that is mounted or held by another user; filegen-check reads it from
// the medium, all of it or a prefix, and a wrapping one shows its real size.
// As root on loop devices of the tests' own; skipped without them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/checker_run.h"
#include "tests/support/fake_medium.h"
#include "tests/support/loop_device.h"
#include "tests/support/run_helpers.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/writer_run.h"

namespace {

constexpr std::uint64_t DEVICE_BYTES = 24 * 1000 * 1000 + 512;

// What the device holds, read from its backing file.
std::string head_of(const LoopDevice& device, std::size_t bytes)
{
    std::ifstream in(device.backing(), std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    return head;
}

TEST(WholeDevice, IsWrittenAndCheckedWholeOrAsAPrefix)
{
    TemporaryDirectory directory;
    LoopDevice device(directory.path(), DEVICE_BYTES);
    if (!device.ready())
        GTEST_SKIP() << device.why();

    const ProgramOutcome whole = run_program(writer_run({"--force", device.device()}));
    ASSERT_EQ(whole.status, ExitStatus::exited(0)) << whole.error;
    EXPECT_NE(whole.error.find("writing " + device.device() + " from its first byte: 24,000,512 of its 24,000,512 "
                               "bytes"),
              std::string::npos)
        << whole.error;
    const nlohmann::json all = checked_as_json({device.device()}, 0);
    EXPECT_EQ(all.at("device"), true);
    EXPECT_EQ(all.at("expected_size"), DEVICE_BYTES);
    EXPECT_EQ(all.at("intact_bytes"), DEVICE_BYTES);

    // A prefix: the marks carry its size, and the rest of the device is not
    // the file's.
    ASSERT_EQ(run_program(writer_run({"--force", "--size", "10MB", "--seed", "3", device.device()})).status,
              ExitStatus::exited(0));
    const nlohmann::json prefix = checked_as_json({device.device()}, 0);
    EXPECT_EQ(prefix.at("expected_size"), 10000000u);
    EXPECT_EQ(prefix.at("extra_bytes"), 0u);
    checked_as_json({"--size", "5MB", device.device()}, 0);
}

TEST(WholeDevice, IsRefusedWithoutForceMountedOrHeldAndLeftAsItWas)
{
    TemporaryDirectory directory;
    LoopDevice device(directory.path(), DEVICE_BYTES);
    if (!device.ready())
        GTEST_SKIP() << device.why();
    ASSERT_TRUE(device.make_ext4(device.device())) << device.why();
    ASSERT_TRUE(device.mount_ext4(device.device(), "mounted")) << device.why();
    const std::filesystem::path kept = device.mount_point("mounted") / "kept.txt";
    std::ofstream(kept) << "precious";
    sync();
    const std::string before = head_of(device, 1 << 20);

    const ProgramOutcome unforced = run_program(writer_run({"--size", "1MB", device.device()}));
    const ProgramOutcome mounted = run_program(writer_run({"--force", device.device()}));

    EXPECT_EQ(unforced.status, ExitStatus::exited(2));
    EXPECT_NE(unforced.error.find("is a device: --force writes it"), std::string::npos) << unforced.error;
    EXPECT_EQ(mounted.status, ExitStatus::exited(2));
    EXPECT_NE(mounted.error.find("is mounted"), std::string::npos) << mounted.error;
    EXPECT_EQ(head_of(device, 1 << 20), before);
    EXPECT_TRUE(std::filesystem::exists(device.device()));
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
}

TEST(WholeDevice, HeldByAnotherUserIsRefused)
{
    TemporaryDirectory directory;
    LoopDevice device(directory.path(), DEVICE_BYTES);
    if (!device.ready())
        GTEST_SKIP() << device.why();
    const int held = open(device.device().c_str(), O_RDONLY | O_EXCL);
    ASSERT_GE(held, 0);

    const ProgramOutcome refused = run_program(writer_run({"--force", device.device()}));
    close(held);

    EXPECT_EQ(refused.status, ExitStatus::exited(2));
    EXPECT_NE(refused.error.find("is held by another user of the device"), std::string::npos) << refused.error;
    EXPECT_TRUE(std::filesystem::exists(device.device()));
}

// The fake stick: a device that claims 32 MiB and keeps 8, wrapping.
TEST(WholeDevice, ThatWrapsShowsItsRealSize)
{
    TemporaryDirectory directory;
    FakeMediumPlan plan;
    plan.kind = FakeKind::wrap;
    plan.claimed_bytes = 32 << 20;
    plan.real_bytes = 8 << 20;
    FakeMedium fake(directory.path(), plan);
    if (!fake.ready())
        GTEST_SKIP() << fake.why();

    ASSERT_EQ(run_program(writer_run({"--force", fake.device()})).status, ExitStatus::exited(0));
    const nlohmann::json report = checked_as_json({fake.device()}, 1);

    ASSERT_TRUE(report.at("wrap").is_object()) << report.at("displaced_ranges").dump();
    EXPECT_EQ(report.at("wrap").at("period"), 8u << 20);
    EXPECT_EQ(report.at("capacity").at("real_size"), 8u << 20);
}

} // namespace
