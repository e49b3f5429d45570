#include "tests/support/writer_run.h"

// Fills in a ProgramRun or a Launch for the filegen-write binary with the given arguments and
// directory, every other field left at its default.
ProgramRun writer_run(const std::vector<std::string>& arguments, const std::string& directory)
{
    ProgramRun run;
    run.program = FILEGEN_WRITE_BINARY;
    run.arguments = arguments;
    run.directory = directory;
    return run;
}

Launch writer_launch(const std::vector<std::string>& arguments, const std::string& directory)
{
    Launch launch;
    launch.program = FILEGEN_WRITE_BINARY;
    launch.arguments = arguments;
    launch.directory = directory;
    return launch;
}
