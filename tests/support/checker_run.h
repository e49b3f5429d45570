// Runs the real filegen-check and reads its report.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/terminal_session.h"

// filegen-check with `arguments`, stdout and stderr pipes (or stderr a
// terminal).
ProgramOutcome run_checker(const std::vector<std::string>& arguments, bool error_on_terminal = false);

// The same in a session on a pseudo-terminal of its own, in `directory`,
// for the tests that send it signals or watch its system calls.
Launch checker_launch(const std::vector<std::string>& arguments, const std::string& directory = "");

// filegen-check with `arguments`, with the system calls named in `refused`
// (comma-separated; none when empty) failing as on a kernel without them.
ProgramOutcome run_checker_refusing(const std::string& refused, const std::vector<std::string>& arguments);

// filegen-check --json with `arguments`, expected to end with `status`:
// its report, parsed.
nlohmann::json checked_as_json(std::vector<std::string> arguments, int status);

// `script` run by /bin/sh with the checker's path as $0 and `arguments`
// as $1, $2, ...: for pipes and redirections of its streams.
ProgramOutcome run_checker_in_shell(const std::string& script, const std::vector<std::string>& arguments);

// The lines of a report but its timed ones at the end: the read line, which
// must be there, and the speed line after it when anything was read, both
// well formed; `lines` holds the others.
testing::AssertionResult report_without_timing(const std::string& report, std::vector<std::string>& lines);

// The notes on what a check cannot see, as the report gives them.
extern const std::string CONSTANT_FILL_NOTE;
extern const std::string SIZE_NOT_STATED_NOTE;
