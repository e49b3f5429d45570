#include "tests/support/fake_medium.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/shell_command.h"

namespace {

std::string loop_setting(const std::string& device, const std::string& name)
{
    const std::string block = device.substr(device.rfind('/') + 1);
    std::ifstream in("/sys/block/" + block + "/loop/" + name);
    std::string value;
    std::getline(in, value);
    return value;
}

// A detached loop device may still hold its image while something has it
// open; the FUSE mount cannot go before it lets go.
void wait_until_released(const std::string& device)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!loop_setting(device, "backing_file").empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::vector<std::string> program_options(const FakeMediumPlan& plan, const std::filesystem::path& backing)
{
    static const char* const kinds[] = {"plain", "wrap", "drop"};
    static const char* const beyond[] = {"zeros", "ones", "held"};
    const std::uint64_t real = plan.kind == FakeKind::plain ? plan.claimed_bytes : plan.real_bytes;
    std::vector<std::string> options{
        std::string("--mode=") + kinds[static_cast<int>(plan.kind)],
        "--claimed=" + std::to_string(plan.claimed_bytes),
        "--real=" + std::to_string(real),
        std::string("--beyond=") + beyond[static_cast<int>(plan.beyond)],
    };
    if (!backing.empty())
        options.push_back("--backing=" + backing.string());
    return options;
}

bool holds_what_it_held(const FakeMediumPlan& plan)
{
    return plan.kind == FakeKind::drop && plan.beyond == DroppedReads::held;
}

} // namespace

FakeMedium::FakeMedium(const std::filesystem::path& parent, const FakeMediumPlan& plan)
{
    if (geteuid() != 0) {
        fail("a loop device needs root");
        return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        fail("no /dev/fuse to serve the medium through");
        return;
    }
    if (plan.in_memory && (!plan.held_before.empty() || holds_what_it_held(plan))) {
        fail("what the medium held before needs a backing file, not memory");
        return;
    }
    // A directory of its own, so that a test can have several media.
    std::string pattern = (parent / "fake-medium-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        fail("cannot make a directory in " + parent.string());
        return;
    }
    directory_ = pattern;
    if (!plan.in_memory) {
        backing_ = directory_ / "medium.backing";
        std::error_code error;
        if (!plan.held_before.empty()) {
            std::filesystem::copy_file(plan.held_before, backing_, std::filesystem::copy_options::overwrite_existing,
                                       error);
            // Only what the medium can return of it: the program lengthens
            // it with zeros where it is short.
            const std::uint64_t kept = holds_what_it_held(plan) ? plan.claimed_bytes : plan.real_bytes;
            if (!error && plan.kind != FakeKind::plain && std::filesystem::file_size(backing_, error) > kept)
                std::filesystem::resize_file(backing_, kept, error);
        }
        if (error) {
            fail("cannot lay the backing from " + plan.held_before.string() + ": " + error.message());
            return;
        }
    }
    server_ = std::make_unique<FakeMediumServer>(directory_ / "fuse", program_options(plan, backing_),
                                                 directory_ / "fake_medium_fuse.log");
    if (!server_->serving()) {
        fail(server_->why());
        return;
    }
    if (!(plan.direct_io && attach(true)) && !attach(false))
        return;
    ready_ = true;
}

bool FakeMedium::attach(bool direct)
{
    const std::string command =
        std::string("losetup --find --show ") + (direct ? "--direct-io=on " : "") + server_->image().string();
    std::string output;
    const bool attached = run_shell_command(command, output);
    // --show prints the device on a line of its own, before any complaint
    // about direct I/O: a device that came without it is let go again.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("/dev/loop", 0) == 0)
            device_ = line;
    if (!attached && !device_.empty()) {
        std::string ignored;
        run_shell_command("losetup --detach " + device_, ignored);
        device_.clear();
    }
    if (!attached || device_.empty())
        return fail("no loop device over the image: " + output);
    direct_io_ = loop_setting(device_, "dio") == "1";
    why_.clear();
    return true;
}

FakeMedium::~FakeMedium()
{
    if (mounted_ && umount2(mount_point_.c_str(), 0) != 0)
        umount2(mount_point_.c_str(), MNT_DETACH);
    if (!device_.empty()) {
        std::string ignored;
        run_shell_command("losetup --detach " + device_, ignored);
        wait_until_released(device_);
    }
    server_.reset();
    // One by one: none of them is removed while something is still mounted
    // on it.
    if (directory_.empty())
        return;
    std::error_code ignored;
    for (const auto& part : {backing_, directory_ / "fake_medium_fuse.log", directory_ / "fuse", mount_point_})
        if (!part.empty())
            std::filesystem::remove(part, ignored);
    std::filesystem::remove(directory_, ignored);
}

bool FakeMedium::mount_ext4()
{
    std::string output;
    // Its own structures (bitmaps, inode tables, journal, no backup
    // superblocks) packed at its start, as a stick's file system keeps them
    // in its first blocks: a medium that wraps or drops keeps them until data
    // lands on them. Everything laid out now, so that nothing is written in
    // the background later but what the test writes; no discards, which the
    // medium ignores.
    if (!run_shell_command("mkfs.ext4 -q -F -O sparse_super2 -E nodiscard,lazy_itable_init=0,lazy_journal_init=0,"
             "packed_meta_blocks=1,num_backup_sb=0 " +
                 device_,
             output))
        return fail("mkfs.ext4 failed on " + device_ + ": " + output);
    mount_point_ = directory_ / "volume";
    std::filesystem::create_directories(mount_point_);
    if (mount(device_.c_str(), mount_point_.c_str(), "ext4", 0, nullptr) != 0)
        return fail("cannot mount the ext4 on " + device_);
    mounted_ = true;
    return true;
}

bool FakeMedium::remount()
{
    if (umount2(mount_point_.c_str(), 0) != 0)
        return false;
    mounted_ = mount(device_.c_str(), mount_point_.c_str(), "ext4", 0, nullptr) == 0;
    return mounted_;
}

bool FakeMedium::fail(const std::string& why)
{
    why_ = why;
    return false;
}
