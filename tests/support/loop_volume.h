// A small ext2 volume of a test's own on a loop device. Unlike a tmpfs,
// whose every free byte can hold data, ext2 takes blocks of its own for the
// block lists of a growing file: a file as large as the free space runs
// into a full volume before its end, always at the same place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class LoopVolume {
public:
    // Needs root, mkfs.ext2 and a free loop device; when any is missing,
    // mounted() says so and the test skips what needs the volume.
    LoopVolume(const std::filesystem::path& parent, std::uint64_t bytes);
    ~LoopVolume();
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path image_;
    std::filesystem::path path_;
    bool mounted_ = false;
};

// The bytes of the volume holding `path` that a user without privileges may
// write; 0 when they cannot be told.
std::uint64_t available_bytes_at(const std::filesystem::path& path);
