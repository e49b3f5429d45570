#include "tests/support/spawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<char*> pointers_to(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reports the failed step's errno to the parent and ends the child.
[[noreturn]] void fail_in_child(int report)
{
    const int error = errno;
    ssize_t ignored = write(report, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// The rest of a shell's work once its job has ended: end the same way.
[[noreturn]] void end_as(int status)
{
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        kill(getpid(), WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// Under job control the child forks the job and waits for it as a shell
// would; returns in the job. The report pipe first carries the job's process
// id (or, when the fork fails, a negated errno).
void run_as_job(const ChildPlan& plan, int report)
{
    const pid_t job = fork();
    if (job == 0) {
        // A group of its own, made the foreground: as the shell's child does
        // it, with SIGTTOU held so that asking from the background works.
        setpgid(0, 0);
        sigset_t stop_for_output;
        sigemptyset(&stop_for_output);
        sigaddset(&stop_for_output, SIGTTOU);
        sigprocmask(SIG_BLOCK, &stop_for_output, nullptr);
        if (tcsetpgrp(plan.terminal, getpid()) != 0)
            fail_in_child(report);
        sigprocmask(SIG_UNBLOCK, &stop_for_output, nullptr);
        return;
    }
    const int reported = job > 0 ? job : -errno;
    ssize_t ignored = write(report, &reported, sizeof reported);
    (void)ignored;
    close(report);
    if (job < 0)
        _exit(127);
    setpgid(job, job);
    for (int descriptor = 0; descriptor < 3; ++descriptor)
        close(descriptor);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    end_as(status);
}

// Runs in the child between fork and exec, where only async-signal-safe calls
// are allowed.
[[noreturn]] void become_program(const ChildPlan& plan, char* const* argv, char* const* envp, int report)
{

    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        signal(signal_number, SIG_DFL);
    for (int signal_number : plan.ignored_signals)
        signal(signal_number, SIG_IGN);

    if (plan.file_size_limit) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*plan.file_size_limit, *plan.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            fail_in_child(report);
    }
    if (setsid() < 0)
        fail_in_child(report);
    if (plan.terminal >= 0 && ioctl(plan.terminal, TIOCSCTTY, 0) != 0)
        fail_in_child(report);
    for (int target = 0; target < 3; ++target) {
        const int source = plan.standard[static_cast<std::size_t>(target)];
        if (source < 0)
            close(target);
        else if (dup2(source, target) < 0)
            fail_in_child(report);
    }
    if (!plan.directory.empty() && chdir(plan.directory.c_str()) != 0)
        fail_in_child(report);
    // No core file for a run a test ends with SIGQUIT.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (plan.job_control)
        run_as_job(plan, report);
    if (plan.stopped_at_start)
        kill(getpid(), SIGSTOP);
    execve(plan.program.c_str(), argv, envp);
    fail_in_child(report);
}

} // namespace

pid_t spawn(const ChildPlan& plan, pid_t* program)
{
    // Everything the child needs is built before the fork: after it, other
    // threads of the test may hold the allocator's lock.
    std::vector<std::string> argument_texts{plan.program};
    argument_texts.insert(argument_texts.end(), plan.arguments.begin(), plan.arguments.end());
    std::vector<std::string> environment_texts = plan.environment;
    const std::vector<char*> argv = pointers_to(argument_texts);
    const std::vector<char*> envp = pointers_to(environment_texts);

    // Closed by a successful exec, so an empty read means the program runs.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return -1;
    }

    const pid_t pid = fork();
    if (pid == 0)
        become_program(plan, argv.data(), envp.data(), report[1]);
    close(report[1]);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        close(report[0]);
        return -1;
    }

    if (program)
        *program = pid;
    if (plan.stopped_at_start) {
        // The report would come only once the program runs.
        close(report[0]);
        int status = 0;
        pid_t reported;
        do
            reported = waitpid(pid, &status, WUNTRACED);
        while (reported < 0 && errno == EINTR);
        if (reported != pid || !WIFSTOPPED(status)) {
            ADD_FAILURE() << "cannot start " << plan.program << " stopped";
            return -1;
        }
        return pid;
    }
    int job = 0;
    if (plan.job_control) {
        ssize_t count;
        do
            count = read(report[0], &job, sizeof job);
        while (count < 0 && errno == EINTR);
        if (count == sizeof job && job > 0 && program)
            *program = job;
    }

    int error = job < 0 ? -job : 0;
    ssize_t count;
    do
        count = read(report[0], &error, sizeof error);
    while (count < 0 && errno == EINTR);
    close(report[0]);
    if (count > 0 || error != 0) {
        waitpid(pid, nullptr, 0);
        ADD_FAILURE() << "cannot start " << plan.program << ": " << std::strerror(error);
        return -1;
    }
    return pid;
}
