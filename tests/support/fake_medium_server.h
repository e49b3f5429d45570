// The tests' FUSE program (fake_medium_fuse) serving a medium's image on a
// mount point of its own, for as long as the object lives.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

class FakeMediumServer {
public:
    // Starts the program with `options` (its own, as it takes them) and
    // waits until the image is there; when it is not, serving() is false and
    // why() tells what the program said.
    FakeMediumServer(const std::filesystem::path& mount_point, const std::vector<std::string>& options,
                     const std::filesystem::path& log);
    ~FakeMediumServer() { stop(); }
    FakeMediumServer(const FakeMediumServer&) = delete;
    FakeMediumServer& operator=(const FakeMediumServer&) = delete;

    bool serving() const { return serving_; }
    const std::string& why() const { return why_; }
    std::filesystem::path image() const { return mount_point_ / "medium"; }

    // Unmounts the image and ends the program; nothing may hold the image
    // open by then (a loop device over it is detached first).
    void stop();

private:
    bool wait_until_served();

    std::filesystem::path mount_point_;
    std::filesystem::path log_;
    pid_t program_ = -1;
    bool mounted_ = false;
    bool serving_ = false;
    std::string why_;
};
