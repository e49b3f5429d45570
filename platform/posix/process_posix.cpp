#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/process_state.h"

namespace {

std::atomic<bool> end_claimed{false};
thread_local bool end_claimed_here = false;

// Long enough for any write a healthy volume accepts; short enough that a
// hung one does not keep the user waiting.
constexpr std::chrono::seconds WRITE_GRACE{5};

// Never destroyed: the orderly exit runs the destructors while the main flow
// may still be signalling the end of its write.
std::mutex& writes_lock = *new std::mutex;
std::condition_variable& write_returned = *new std::condition_variable;
int writes_in_progress = 0;

[[noreturn]] void wait_for_the_end()
{
    for (;;)
        pause();
}

bool ending_elsewhere()
{
    return end_claimed.load() && !end_claimed_here;
}

void flush_and_restore()
{
    platform::posix::restore_terminal();
    std::fflush(stdout);
    std::fflush(stderr);
}

} // namespace

namespace platform {

bool standard_output_is_open()
{
    return fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF;
}

void prepare_process()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", O_RDWR);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void claim_process_end()
{
    if (end_claimed_here)
        return;
    if (posix::ending_signal_on_its_way() || end_claimed.exchange(true))
        wait_for_the_end();
    end_claimed_here = true;
    // The user gets the terminal back now, not only once the end has waited
    // for a write.
    posix::restore_terminal();
    posix::stop_watching_signals();
}

void end_at_once(int status)
{
    claim_process_end();
    flush_and_restore();
    _exit(status);
}

void end_orderly(int status)
{
    claim_process_end();
    flush_and_restore();
    std::exit(status);
}

} // namespace platform

namespace platform::posix {

void wait_if_ending_elsewhere()
{
    if (ending_elsewhere())
        wait_for_the_end();
}

void begin_file_write()
{
    std::unique_lock lock(writes_lock);
    if (ending_elsewhere()) {
        lock.unlock();
        wait_for_the_end();
    }
    ++writes_in_progress;
}

void end_file_write()
{
    {
        std::lock_guard lock(writes_lock);
        --writes_in_progress;
    }
    write_returned.notify_all();
}

void wait_for_file_writes()
{
    std::unique_lock lock(writes_lock);
    write_returned.wait_for(lock, WRITE_GRACE, [] { return writes_in_progress == 0; });
}

} // namespace platform::posix
