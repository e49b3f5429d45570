// Starts a child process in a session of its own, with the standard
// descriptors, terminal, directory and limits it is given.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ChildPlan {
    std::string program;
    std::vector<std::string> arguments; // after the program's own name
    std::vector<std::string> environment; // NAME=value
    std::string directory; // empty: the parent's
    // The terminal's slave side, made the child's controlling terminal; -1
    // for a child without one.
    int terminal = -1;
    // What becomes descriptor 0, 1 and 2; -1 leaves that one closed.
    std::array<int, 3> standard{-1, -1, -1};
    // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored so that a write beyond it
    // fails instead of killing the child.
    std::optional<std::uint64_t> file_size_limit;
    // What a shell gives a job: the child stays the session's leader and
    // runs the program in a process group of its own, made the terminal's
    // foreground group. That group is not orphaned, so the system lets a
    // stop signal stop it. The leader leaves the terminal's mode alone and
    // ends as the program ended (the same exit code, or the same signal).
    bool job_control = false;
    // Signals the program finds ignored when it starts, as nohup leaves
    // SIGHUP and a shell without job control leaves SIGINT and SIGQUIT to a
    // job it starts in the background.
    std::vector<int> ignored_signals;
    // The child stops (SIGSTOP) just before it runs the program, so that a
    // tracer can take hold of it before the program's first step; spawn
    // returns once it is stopped, and SIGCONT lets it go on. Not with
    // job_control.
    bool stopped_at_start = false;
};

// The child's process id once it runs the program; -1 (with a test failure
// recorded) when it could not be started. `program`, when given, receives the
// program's own process id: the child's, or the job's under job control.
pid_t spawn(const ChildPlan& plan, pid_t* program = nullptr);
