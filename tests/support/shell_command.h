// A shell command run to its end, for the tests that set up devices and
// volumes with the system's own tools.
#pragma once

#include <string>

// What becomes of what a command says on its standard error.
enum class CommandErrors {
    // Into the output with the rest, to be shown when the command fails.
    kept,
    // Dropped, where the output is read for a value (a device's name).
    dropped,
};

// Runs `command` in a shell; true when it succeeded. What it printed, and
// its errors unless dropped, is appended to `output`.
bool run_shell_command(const std::string& command, std::string& output,
                       CommandErrors errors = CommandErrors::kept);
