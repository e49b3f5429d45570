/*
 * Runs a program to its end with stdin on /dev/null and stdout and stderr on pipes or raw
 * pseudo-terminals. It polls the child until a deadline and kills it if the deadline passes. An
 * OutputPump then gathers everything written to either stream until both reach their end. A failed
 * spawn yields an empty outcome.
 */
#include "tests/support/run_program.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "tests/support/child_io.h"
#include "tests/support/output_pump.h"
#include "tests/support/spawn.h"
#include "tests/support/terminal_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// A pseudo-terminal whose slave side passes bytes through unchanged: no
// "\r\n" for "\n", no echo.
PipeEnds make_raw_terminal()
{
    PipeEnds ends;
    termios mode{};
    // When opening or querying the terminal fails, a failure is recorded and the ends are returned
    // as they are, without raw mode.
    if (!open_terminal(ends.read, ends.write) || tcgetattr(ends.write, &mode) != 0) {
        ADD_FAILURE() << "cannot set up the pseudo-terminal: " << std::strerror(errno);
        return ends;
    }
    // cfmakeraw turns off echo and output post-processing, so "\n" is not turned into "\r\n".
    cfmakeraw(&mode);
    tcsetattr(ends.write, TCSANOW, &mode);
    return ends;
}

} // namespace

ProgramOutcome run_program(const ProgramRun& run, std::chrono::milliseconds limit)
{
    const PipeEnds output = run.output_on_terminal ? make_raw_terminal() : make_pipe();
    // The terminal's master side reads as the end of the stream once the
    // program, the last holder of the slave side, is gone.
    const PipeEnds error = run.error_on_terminal ? make_raw_terminal() : make_pipe();
    const int null_device = open("/dev/null", O_RDONLY | O_CLOEXEC);

    ChildPlan plan;
    plan.program = run.program;
    plan.arguments = run.arguments;
    plan.environment = environment_entries(test_environment());
    plan.standard = {null_device, output.write, error.write};
    plan.directory = run.directory;
    plan.file_size_limit = run.file_size_limit;
    const pid_t pid = spawn(plan);
    // The parent closes its copies of the write ends right after spawning. Without this, the read
    // ends would never see the end of the stream, because the parent would still hold a writer.
    close_if_open(null_device);
    close_if_open(output.write);
    close_if_open(error.write);

    ProgramOutcome outcome;
    OutputPump pump(output.read, error.read, -1, -1, "");
    // spawn has already recorded why it failed, so the outcome is returned empty.
    if (pid <= 0)
        return outcome;

    const auto deadline = Clock::now() + limit;
    int status = 0;
    pid_t reaped;
    // WNOHANG with a 2 ms sleep lets the loop check the deadline, which a blocking waitpid could
    // not.
    while ((reaped = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // A result of 0 means the child was still running at the deadline. It is killed, then reaped
    // with a blocking wait, so the status reports the SIGKILL and no zombie is left.
    if (reaped == 0) {
        ADD_FAILURE() << run.program << " did not end within " << limit.count() << " ms";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    outcome.status = ExitStatus::from_wait_status(status);
    // Once the child has ended, the output streams get a separate 5 seconds to close.
    if (!pump.wait_for_end_of_output(Clock::now() + std::chrono::seconds(5)))
        ADD_FAILURE() << "stdout or stderr stayed open after " << run.program << " ended";
    pump.collect_now();
    outcome.output = pump.text(Stream::output);
    outcome.error = pump.text(Stream::error);
    return outcome;
}
