// A shell command run to its end, for the tests that set up devices and
// volumes with the system's own tools.
#pragma once

#include <string>

// Runs `command` in a shell; true when it succeeded. What it printed, its
// errors included, is appended to `output`.
bool run_shell_command(const std::string& command, std::string& output);
