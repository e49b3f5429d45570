// Runs the real filegen-write.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/terminal_session.h"

// filegen-write with `arguments`, stdout and stderr pipes, in `directory`
// (empty: the test's own); change what else the run needs before handing
// it to run_program.
ProgramRun writer_run(const std::vector<std::string>& arguments, const std::string& directory = "");

// The same in a session on a pseudo-terminal of its own, for the tests that
// send it signals or watch its system calls.
Launch writer_launch(const std::vector<std::string>& arguments, const std::string& directory);
