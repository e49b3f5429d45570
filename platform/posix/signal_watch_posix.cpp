// The signals that reach the program, turned into work on a thread of its
// own: a handler only notes the signal in a pipe, and the watching thread
// does the rest (the interrupt's abort, giving the terminal back before a
// stop or a default end, taking it raw again after a stop, noting a request
// to end for a program that ends in its own time), where locks and the
// terminal may be used. Which signals are watched, and how each is
// answered, is one table per kind of program; of its signals, only those
// found at their default action are hooked. One that the program was started
// with ignored (by nohup, or by a shell for a job it puts in the background)
// stays ignored: whoever started the program asked for that.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/process_state.h"

namespace {

enum class Response {
    interrupt,   // the abort, once; a second one ends the process by default
    end,         // the default end, with the terminal's mode put back first
    stop,        // the default stop, with the terminal given back meanwhile
    resume,      // after a stop: a key read takes raw mode again
    note_end,    // noted for the program to end by it in its own time; a
                 // second one of them ends the process by default
};

struct WatchedSignal {
    int number;
    Response response;
};

struct WatchedSignals {
    const WatchedSignal* begin;
    const WatchedSignal* end;
};

// A program at the console: the interrupt is its own abort; the terminal is
// looked after around every other end and stop.
constexpr WatchedSignal AT_THE_CONSOLE[] = {
    {SIGINT, Response::interrupt}, {SIGTERM, Response::end},  {SIGHUP, Response::end},
    {SIGQUIT, Response::end},      {SIGTSTP, Response::stop}, {SIGTTIN, Response::stop},
    {SIGTTOU, Response::stop},     {SIGCONT, Response::resume},
};

// A program that runs unattended and never touches the terminal: it ends
// by the requests to end once its write in progress is done; everything
// else (SIGQUIT, the stops) keeps its default action.
constexpr WatchedSignal UNATTENDED[] = {
    {SIGINT, Response::note_end},
    {SIGTERM, Response::note_end},
    {SIGHUP, Response::note_end},
};

// The signals of the table that were found at their default action, and
// hooked; every other part of the watch deals with these alone.
constexpr std::size_t MOST_WATCHED = std::size(AT_THE_CONSOLE);
static_assert(std::size(UNATTENDED) <= MOST_WATCHED);
WatchedSignal hooked[MOST_WATCHED];
WatchedSignals watched_signals{hooked, hooked};
std::atomic<int> noted_end{0};

void (*interrupt_handler)(int) = nullptr;
int signal_pipe[2] = {-1, -1};
pthread_t watcher;
std::atomic<bool> watching{false};
// Set as soon as a signal with a default end is taken.
std::atomic<bool> ending_signal_taken{false};

// Counts the continues, so that a stop noted before a continue is dropped, as
// the system drops a pending stop signal when SIGCONT comes. Without this, a
// read in the background (which raises SIGTTIN again and again until the
// process stops) would stop the program once more after `fg`.
std::atomic<unsigned> continues{0};
// Per signal: 0 while none waits in the pipe; otherwise 1 + the continues
// counted when it came. One note per signal at most, so the pipe never fills.
std::atomic<unsigned> noted[NSIG];

// Safe in a signal handler: the table is constant once watched.
bool ends_by_default(int signal_number)
{
    for (const WatchedSignal* watched = watched_signals.begin; watched != watched_signals.end; ++watched) {
        if (watched->number == signal_number)
            return watched->response == Response::end;
    }
    return false;
}

unsigned continue_tag()
{
    return (continues.load() & 0x7fffffffU) + 1;
}

extern "C" void note_signal(int signal_number)
{
    const int saved_errno = errno;
    if (signal_number == SIGCONT)
        continues.fetch_add(1);
    if (ends_by_default(signal_number))
        ending_signal_taken.store(true);
    if (noted[signal_number].exchange(continue_tag()) == 0) {
        const auto byte = static_cast<unsigned char>(signal_number);
        ssize_t ignored = write(signal_pipe[1], &byte, 1);
        (void)ignored;
    }
    errno = saved_errno;
}

void install(const WatchedSignal& watched)
{
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    // A line read or a key read that a signal meets goes on; without this it
    // would fail and pass for the end of the input.
    action.sa_flags = SA_RESTART;
    if (watched.response == Response::interrupt)
        action.sa_flags |= SA_RESETHAND;
    sigaction(watched.number, &action, nullptr);
}

void set_default(int signal_number)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// The signal again, to this thread, which does not block it: its default
// action takes place as this call returns (for a stop: once continued; in an
// orphaned process group the system drops it and the call just returns).
void raise_by_default(int signal_number)
{
    set_default(signal_number);
    pthread_kill(pthread_self(), signal_number);
}

void respond(const WatchedSignal& watched, unsigned tag)
{
    switch (watched.response) {
    case Response::interrupt:
        interrupt_handler(watched.number);
        break;
    case Response::end:
        // Claimed, so that the main flow cannot take the key read's failure
        // for the end of the input while the signal is on its way.
        platform::claim_process_end();
        raise_by_default(watched.number);
        break;
    case Response::stop:
        if (tag != continue_tag())
            break;
        platform::posix::give_back_terminal();
        raise_by_default(watched.number);
        install(watched);
        platform::posix::take_terminal_again();
        break;
    case Response::resume:
        platform::posix::take_terminal_again();
        break;
    case Response::note_end: {
        int none = 0;
        if (!noted_end.compare_exchange_strong(none, watched.number)) {
            raise_by_default(watched.number);
            break;
        }
        // From now on the next one ends the process before it is noted: a
        // user who asks twice does not wait for the clean-up.
        for (const WatchedSignal* other = watched_signals.begin; other != watched_signals.end; ++other)
            set_default(other->number);
        break;
    }
    }
}

sigset_t watched_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (const WatchedSignal* watched = watched_signals.begin; watched != watched_signals.end; ++watched)
        sigaddset(&set, watched->number);
    return set;
}

void* watch_signals(void*)
{
    const sigset_t all = watched_set();
    pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
    for (;;) {
        // Waiting in poll rather than in read: a run-time that defers signal
        // handlers to a safe point (ThreadSanitizer's) counts poll as one.
        pollfd pipe_end{signal_pipe[0], POLLIN, 0};
        if (poll(&pipe_end, 1, -1) < 0 && errno != EINTR)
            return nullptr;
        if (!(pipe_end.revents & (POLLIN | POLLHUP)))
            continue;
        unsigned char byte = 0;
        const ssize_t count = read(signal_pipe[0], &byte, 1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count != 1)
            return nullptr;
        const unsigned tag = noted[byte].exchange(0);
        for (const WatchedSignal* watched = watched_signals.begin; watched != watched_signals.end; ++watched) {
            if (watched->number == byte)
                respond(*watched, tag);
        }
    }
}

bool found_ignored(int signal_number)
{
    struct sigaction current {};
    return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void start_watch(WatchedSignals table)
{
    std::size_t count = 0;
    for (const WatchedSignal* watched = table.begin; watched != table.end; ++watched) {
        if (!found_ignored(watched->number))
            hooked[count++] = *watched;
    }
    watched_signals = {hooked, hooked + count};
    if (pipe2(signal_pipe, O_CLOEXEC) != 0)
        return;
    fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);

    // Every other thread leaves the watched signals to the watching one, so
    // that a thread held in a long write does not hold them up. SIGTTIN
    // stays open where the terminal is read: blocked there, a read in the
    // background would fail instead of stopping the program.
    sigset_t held = watched_set();
    sigdelset(&held, SIGTTIN);
    sigset_t previous;
    if (pthread_sigmask(SIG_BLOCK, &held, &previous) != 0)
        return;
    if (pthread_create(&watcher, nullptr, watch_signals, nullptr) != 0) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return;
    }
    pthread_detach(watcher);
    watching.store(true);
    for (const WatchedSignal* watched = watched_signals.begin; watched != watched_signals.end; ++watched)
        install(*watched);
}

} // namespace

namespace platform {

void hook_interrupt(void (*handler)(int))
{
    interrupt_handler = handler;
    start_watch({std::begin(AT_THE_CONSOLE), std::end(AT_THE_CONSOLE)});
}

void note_ending_signals()
{
    // A file that outgrows a limit fails its write: the writer says so.
    std::signal(SIGXFSZ, SIG_IGN);
    start_watch({std::begin(UNATTENDED), std::end(UNATTENDED)});
}

int ending_signal()
{
    return noted_end.load();
}

void end_by_signal(int signal_number)
{
    std::fflush(stdout);
    std::fflush(stderr);
    set_default(signal_number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    pthread_kill(pthread_self(), signal_number);
    // Not reached: the default action of each of them ends the process.
    _exit(128 + signal_number);
}

} // namespace platform

namespace platform::posix {

bool ending_signal_on_its_way()
{
    if (!watching.load() || pthread_equal(pthread_self(), watcher))
        return false;
    if (ending_signal_taken.load())
        return true;
    // Sent, but not yet taken by the watching thread.
    sigset_t pending;
    if (sigpending(&pending) != 0)
        return false;
    for (const WatchedSignal* watched = watched_signals.begin; watched != watched_signals.end; ++watched) {
        if (watched->response == Response::end && sigismember(&pending, watched->number) == 1)
            return true;
    }
    return false;
}

void stop_watching_signals()
{
    for (const WatchedSignal* watched = watched_signals.begin; watched != watched_signals.end; ++watched) {
        if (watched->response != Response::interrupt)
            set_default(watched->number);
    }
}

} // namespace platform::posix
