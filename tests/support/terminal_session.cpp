/*
 * Starts a program with its standard descriptors on pipes, a fresh pseudo-terminal or /dev/null,
 * and lets a test type keys, send signals, wait for it to read or end, and collect sanitizer
 * reports. The constructor turns a Launch into a ChildPlan, spawns it and hands the parent's pipe
 * ends to an OutputPump that gathers output. Each later wait polls every CHECK_INTERVAL against a
 * deadline and records a gtest failure when time runs out. wait_for_exit reaps the process once
 * and caches its status, which the destructor and send_signal check before sending any signal.
 * Reports land in a fresh temporary directory that is read and removed after the exit or at
 * destruction.
 */
#include "tests/support/terminal_session.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/child_io.h"
#include "tests/support/process_probe.h"
#include "tests/support/spawn.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds CHECK_INTERVAL{2};
// How long a key may take to fit into a full terminal input queue.
constexpr std::chrono::milliseconds TYPING_LIMIT{2000};

// Points every sanitizer's reports at `log_path`, keeping whatever options
// the environment sets already.
void log_sanitizer_reports(std::map<std::string, std::string>& environment, const std::string& log_path)
{
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
        std::string& options = environment[variable];
        // An unset variable is created empty by operator[] and gets just log_path=...; a set one
        // keeps its options, e.g. "detect_leaks=0" becomes "detect_leaks=0:log_path=<dir>/report".
        options += (options.empty() ? "" : ":") + std::string("log_path=") + log_path;
    }
}

std::string new_report_directory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "filegen-sanitizer-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so pattern names the
    // created directory on success.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp " << pattern << ": " << std::strerror(errno);
        // An empty name tells the constructor to leave the sanitizer options alone; the session
        // still runs.
        return "";
    }
    return pattern;
}

} // namespace

std::map<std::string, std::string> test_environment()
{
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // An entry without '=' is skipped; splitting at the first '=' lets a value itself contain
        // '='.
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    environment.erase("OS");
    return environment;
}

TerminalSession::TerminalSession(const Launch& launch)
{
    // A program that ends without reading all its input must not take the
    // test down with it.
    std::signal(SIGPIPE, SIG_IGN);

    ChildPlan plan;
    plan.program = launch.program.empty() ? FILEGEN_BINARY : launch.program;
    plan.arguments = launch.arguments;
    std::map<std::string, std::string> environment = launch.environment;
    if (const std::string reports = new_report_directory(); !reports.empty()) {
        // Later only the directory matters: report_sanitizer_findings treats every file in it as
        // one report.
        sanitizer_log_ = reports + "/report";
        log_sanitizer_reports(environment, sanitizer_log_);
    }
    plan.environment = environment_entries(environment);
    plan.directory = launch.directory;
    plan.file_size_limit = launch.file_size_limit;
    plan.job_control = launch.job_control;
    plan.ignored_signals = launch.ignored_signals;
    plan.stopped_at_start = launch.stopped_at_start;

    if (launch.console == Console::terminal) {
        // On failure the pump gets no descriptors so output() and the other accessors still work,
        // and pid_ stays -1 so the waits and the destructor touch no process.
        if (!open_terminal(master_, slave_)) {
            close_if_open(master_);
            master_ = -1;
            pump_ = std::make_unique<OutputPump>(-1, -1, -1, -1, "");
            return;
        }
        plan.terminal = slave_;
        // Read before the spawn, so this is the mode the program finds at its start.
        mode_before_ = read_terminal_mode(slave_);
    }

    PipeEnds output = make_pipe();
    // Closing the read end before the spawn means the program's stdout has no reader from its
    // first write on; the pump then gets -1 for stdout.
    if (launch.output_reader_gone) {
        close_if_open(output.read);
        output.read = -1;
    }
    const PipeEnds error = make_pipe();
    PipeEnds input;
    int null_device = -1;
    if (launch.input) {
        input = make_pipe();
        plan.standard[0] = input.read;
    } else if (slave_ >= 0) {
        plan.standard[0] = slave_;
    } else {
        null_device = open("/dev/null", O_RDONLY | O_CLOEXEC);
        plan.standard[0] = null_device;
    }
    plan.standard[1] = output.write;
    plan.standard[2] = error.write;
    // Runs after the pipe assignments so it overrides them: closed_descriptors {1} leaves
    // output.write unused by the program.
    for (int descriptor : launch.closed_descriptors)
        plan.standard.at(static_cast<std::size_t>(descriptor)) = -1;

    // spawn returns the process to wait for and stores the program's own pid through the pointer;
    // under job control the two differ.
    child_ = spawn(plan, &pid_);
    if (child_ < 0)
        pid_ = -1;

    // The parent drops the program's ends so that the pump sees end of file once the program
    // closes them; an output.write still open here would keep stdout open forever.
    close_if_open(input.read);
    close_if_open(output.write);
    close_if_open(error.write);
    close_if_open(null_device);
    pump_ = std::make_unique<OutputPump>(output.read, error.read, master_, input.write, launch.input.value_or(""));
}

TerminalSession::~TerminalSession()
{
    // Only a process not yet reaped is killed; both pids are signalled because under job control
    // they differ, and the blocking waitpid reaps the child.
    if (child_ > 0 && !exit_status_) {
        kill(pid_, SIGKILL);
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    pump_.reset();
    close_if_open(slave_);
    // Catches reports when wait_for_exit was never called.
    report_sanitizer_findings();
}

void TerminalSession::report_sanitizer_findings()
{
    if (sanitizer_log_.empty())
        return;
    const std::filesystem::path directory = std::filesystem::path(sanitizer_log_).parent_path();
    std::error_code ignored;
    // With the error_code overload a directory that cannot be opened yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
        std::ifstream file(entry.path());
        std::ostringstream report;
        report << file.rdbuf();
        ADD_FAILURE() << "filegen reported a sanitizer finding:\n" << report.str();
    }
    std::filesystem::remove_all(directory, ignored);
    // Clearing makes a second call do nothing, so reports already failed in wait_for_exit are not
    // failed again from the destructor.
    sanitizer_log_.clear();
}

bool TerminalSession::has_ended() const
{
    siginfo_t info{};
    // WNOWAIT leaves the child waitable so wait_for_exit can still reap it; a nonzero si_pid means
    // it has exited, and a waitid error also counts as ended.
    return waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

// Typed bytes the terminal holds that the program has not read yet.
int TerminalSession::pending_terminal_input() const
{
    int count = 0;
    // TIOCINQ counts bytes in the terminal's input queue; without a terminal, or when the call
    // fails, 0 is returned.
    if (slave_ < 0 || ioctl(slave_, TIOCINQ, &count) != 0)
        return 0;
    return count;
}

bool TerminalSession::wait_until_reading(Duration limit)
{
    // The program may still sit in the read it was in when the last keys
    // were typed; it has taken them in once it has slept again since.
    const bool settled = wait_until(
        [this] {
            // Ending stops the wait too; the check after the wait tells ending from reading.
            if (pid_ <= 0 || has_ended())
                return true;
            // switches_before_typing_ is -1 when nothing was typed, so any count passes; otherwise
            // the program must have slept again since type() began.
            const auto switches = voluntary_switches(pid_);
            return switches && *switches > switches_before_typing_ && waits_for_input(pid_) &&
                   pending_terminal_input() == 0 && !pump_->feeding_input();
        },
        "filegen to wait for input", limit);
    if (!settled)
        return false;
    // The wait succeeded, but because the program ended, not because it was reading.
    if (pid_ <= 0 || has_ended()) {
        ADD_FAILURE() << "filegen ended instead of waiting for input\nstderr:\n" << error_output();
        return false;
    }
    return true;
}

bool TerminalSession::wait_until(const std::function<bool()>& condition, std::string_view what, Duration limit)
{
    const auto deadline = Clock::now() + limit;
    // The condition is checked before any sleep, so one that already holds returns at once.
    while (!condition()) {
        if (Clock::now() >= deadline) {
            // Collecting first lets the failure message show everything written so far.
            pump_->collect_now();
            ADD_FAILURE() << "gave up waiting for " << what << " after " << limit.count() << " ms"
                          << (pid_ > 0 ? "; main thread: " + describe_main_thread(pid_) : std::string())
                          << "\nstderr so far:\n" << error_output() << "\nstdout so far:\n" << output();
            return false;
        }
        std::this_thread::sleep_for(CHECK_INTERVAL);
    }
    // Output written before the condition held is then in output() and error_output().
    pump_->collect_now();
    return true;
}

void TerminalSession::type(std::string_view bytes)
{
    if (master_ < 0) {
        ADD_FAILURE() << "typing without a terminal";
        return;
    }
    // Taken before the first byte is written, so wait_until_reading needs a sleep after the keys
    // arrived; -1 when the count cannot be read.
    if (pid_ > 0)
        switches_before_typing_ = voluntary_switches(pid_).value_or(-1);

    const auto deadline = Clock::now() + TYPING_LIMIT;
    // A write may take only part of the bytes; the rest is retried while the queue is full or the
    // call was interrupted, until TYPING_LIMIT from the start of the whole call, not from each
    // write.
    while (!bytes.empty()) {
        const ssize_t count = write(master_, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
        } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
            ADD_FAILURE() << "typing failed: " << std::strerror(errno);
            return;
        } else if (Clock::now() >= deadline) {
            ADD_FAILURE() << "the terminal took no more input";
            return;
        } else {
            std::this_thread::sleep_for(CHECK_INTERVAL);
        }
    }
}

void TerminalSession::type_line(std::string_view text)
{
    type(text);
    press(key::enter);
}

void TerminalSession::press(char key)
{
    type(std::string_view(&key, 1));
}

void TerminalSession::send_signal(int signal_number)
{
    // Once the status is cached the process is reaped and its pid may belong to another process,
    // so nothing is sent.
    if (pid_ > 0 && !exit_status_)
        kill(pid_, signal_number);
}

void TerminalSession::hang_up()
{
    if (master_ < 0)
        return;
    // The pump closes the master side; with master_ at -1, type records a failure and
    // wait_for_exit leaves mode_after empty.
    pump_->close_terminal();
    master_ = -1;
}

ExitStatus TerminalSession::wait_for_exit(Duration limit)
{
    // A second call returns the cached status; a program that never started gives a default
    // ExitStatus.
    if (exit_status_ || pid_ <= 0)
        return exit_status_.value_or(ExitStatus{});

    const auto deadline = Clock::now() + limit;
    int status = 0;
    pid_t reaped;
    // Polls without blocking until reaped or the deadline passes; on timeout a blocking waitpid
    // follows the SIGKILL, so status always holds a real wait result.
    while ((reaped = waitpid(child_, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(CHECK_INTERVAL);
    if (reaped == 0) {
        ADD_FAILURE() << "filegen did not end within " << limit.count() << " ms; main thread: "
                      << describe_main_thread(pid_) << "\nstderr so far:\n" << error_output();
        kill(pid_, SIGKILL);
        waitpid(child_, &status, 0);
    }
    exit_status_ = ExitStatus::from_wait_status(status);
    // Read through slave_, which this session keeps open, and only while the master side is still
    // open.
    if (master_ >= 0)
        mode_after_ = read_terminal_mode(slave_);

    // Both pipes end with the program; what it wrote last may still be
    // on its way through them.
    if (!pump_->wait_for_end_of_output(std::max(deadline, Clock::now() + DEFAULT_WAIT)))
        ADD_FAILURE() << "stdout or stderr stayed open after filegen ended";
    pump_->collect_now();
    // Reporting here fails the test at its exit, before the test goes on to check its results.
    report_sanitizer_findings();
    return *exit_status_;
}
