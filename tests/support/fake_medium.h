// A block device that plays a medium claiming more than it holds, as fake
// sticks and cards do: a loop device over the image the tests' FUSE program
// serves. Optionally with an ext4 on it, mounted, as a user would have it.
//
// What such a medium returns after a file was written to it in order is
// worked out by tests/support/wrapped_medium.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/fake_medium_server.h"

enum class FakeKind {
    // Holds what it claims.
    plain,
    // Addresses wrap at the real size: offset x lands at x mod W.
    wrap,
    // Writes at or past the real size are taken and forgotten.
    drop,
};

// What a dropping medium returns past its real size.
enum class DroppedReads { zeros, ones, held };

struct FakeMediumPlan {
    FakeKind kind = FakeKind::plain;
    std::uint64_t claimed_bytes = 0;
    // Ignored for a plain medium, which holds what it claims.
    std::uint64_t real_bytes = 0;
    DroppedReads beyond = DroppedReads::zeros;
    // What the medium held before the test, copied from this file when
    // given (zeros otherwise); with DroppedReads::held it is what reads past
    // the real size return, so it should cover the claimed size.
    std::filesystem::path held_before;
    // The medium's bytes in the FUSE program's memory instead of a file.
    bool in_memory = false;
    // The loop device asked to read and write its image directly (losetup
    // --direct-io); direct_io() tells whether it does.
    bool direct_io = true;
};

class FakeMedium {
public:
    // Needs root, /dev/fuse, losetup and the tests' FUSE program; when any
    // is missing, or a step fails, ready() is false and why() says what went
    // wrong. Its parts are made in a directory of its own under `parent`.
    FakeMedium(const std::filesystem::path& parent, const FakeMediumPlan& plan);
    // Unmounts the file system, detaches the loop device and ends the FUSE
    // program, whatever state they reached.
    ~FakeMedium();
    FakeMedium(const FakeMedium&) = delete;
    FakeMedium& operator=(const FakeMedium&) = delete;

    bool ready() const { return ready_; }
    const std::string& why() const { return why_; }
    // The loop device, e.g. /dev/loop3.
    const std::string& device() const { return device_; }
    bool direct_io() const { return direct_io_; }
    // The file that holds the medium's bytes (empty when in memory): W
    // bytes, or the claimed size for a medium that returns what it held.
    const std::filesystem::path& backing() const { return backing_; }

    // Makes an ext4 on the device, its own structures all in its first
    // megabytes, and mounts it at path(); false, with why() telling, when
    // either step fails. Data written past the real size damages it as it
    // would a stick's.
    bool mount_ext4();
    const std::filesystem::path& path() const { return mount_point_; }
    std::string file(const std::string& name) const { return (mount_point_ / name).string(); }
    // Unmounts and mounts again, so that what is read next comes from the
    // medium; false when either step fails.
    bool remount();

private:
    bool attach(bool direct);
    bool fail(const std::string& why);

    std::filesystem::path directory_;
    std::filesystem::path backing_;
    std::unique_ptr<FakeMediumServer> server_;
    std::string device_;
    bool direct_io_ = false;
    std::filesystem::path mount_point_;
    bool mounted_ = false;
    bool ready_ = false;
    std::string why_;
};
