/*
 * Starts fake_medium_fuse as a child process with stdin from /dev/null and stdout and stderr in
 * the log, then polls until the image appears on the mount point, the child ends, or ten seconds
 * pass. The pid in program_ and the flags mounted_ and serving_ are shared by construction and
 * stop(). stop() unmounts first, then waits for the child, escalating to SIGTERM and then SIGKILL.
 */
#include "tests/support/fake_medium_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using std::chrono::steady_clock;

constexpr std::chrono::seconds START_LIMIT{10};
constexpr std::chrono::seconds END_LIMIT{5};

// True when the process ended (and was reaped) within `limit`.
bool ended_within(pid_t process, std::chrono::seconds limit)
{
    const auto deadline = steady_clock::now() + limit;
    while (true) {
        // WNOHANG keeps the poll from blocking; ECHILD means there is no such child left to wait
        // for, which counts as ended.
        const pid_t reaped = waitpid(process, nullptr, WNOHANG);
        if (reaped == process || (reaped < 0 && errno == ECHILD))
            return true;
        if (steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string text_of(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

FakeMediumServer::FakeMediumServer(const std::filesystem::path& mount_point, const std::vector<std::string>& options,
                                   const std::filesystem::path& log)
    : mount_point_(mount_point), log_(log)
{
    const std::string program = FAKE_MEDIUM_FUSE_BINARY;
    if (program.empty()) {
        why_ = "the tests' FUSE program was not built (no libfuse3 found)";
        return;
    }
    std::filesystem::create_directories(mount_point_);
    // In the foreground, so that this is the process to end; one thread, so
    // that writes reach the medium in the order the kernel sent them.
    std::vector<std::string> words{program};
    words.insert(words.end(), options.begin(), options.end());
    // The mount point comes after the program's own options, then libfuse's: foreground,
    // single-threaded, named fake-medium.
    words.insert(words.end(), {mount_point_.string(), "-f", "-s", "-o", "fsname=fake-medium"});
    // These pointers point into `words`, which must outlive the posix_spawn call.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // This duplicates the already opened descriptor 1, so it must come after the open that makes
    // it the log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int failed = posix_spawn(&program_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        program_ = -1;
        why_ = "cannot start " + program;
        return;
    }
    // This is set before the mount is known to exist, so stop() always tries to unmount; it
    // tolerates EINVAL from a mount that never happened.
    mounted_ = true;
    serving_ = wait_until_served();
}

bool FakeMediumServer::wait_until_served()
{
    const auto deadline = steady_clock::now() + START_LIMIT;
    while (steady_clock::now() < deadline) {
        // A child that ended before serving failed; its complaint is in the log.
        if (waitpid(program_, nullptr, WNOHANG) == program_) {
            program_ = -1;
            why_ = "fake_medium_fuse ended: " + text_of(log_);
            return false;
        }
        struct stat status;
        // stat only succeeds once the FUSE mount answers getattr for /medium.
        if (stat(image().c_str(), &status) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    why_ = "fake_medium_fuse served nothing within " + std::to_string(START_LIMIT.count()) + " s: " + text_of(log_);
    return false;
}

void FakeMediumServer::stop()
{
    serving_ = false;
    // The program leaves its loop once the kernel lets go of the mount. A
    // mount that something still holds goes once it is let go.
    if (mounted_ && umount2(mount_point_.c_str(), 0) != 0 && errno != EINVAL)
        umount2(mount_point_.c_str(), MNT_DETACH);
    mounted_ = false;
    if (program_ < 0)
        return;
    // A grace period first, since the program should leave its loop on its own after the unmount.
    if (!ended_within(program_, END_LIMIT)) {
        kill(program_, SIGTERM);
        if (!ended_within(program_, END_LIMIT)) {
            kill(program_, SIGKILL);
            waitpid(program_, nullptr, 0);
        }
    }
    program_ = -1;
}
