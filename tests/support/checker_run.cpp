/*
 * Runs the built filegen-check, found through FILEGEN_CHECK_BINARY, by filling in a ProgramRun or
 * Launch and passing it to run_program or to the caller. The variants put the checker behind
 * deny_syscalls, or behind /bin/sh for redirections, or add --json and parse the output.
 * report_without_timing removes the read line and the optional speed line, whose numbers change
 * from run to run, after checking that they are well formed, so tests can compare the rest.
 */
#include "tests/support/checker_run.h"

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

ProgramOutcome run_checker(const std::vector<std::string>& arguments, bool error_on_terminal)
{
    ProgramRun run;
    run.program = FILEGEN_CHECK_BINARY;
    run.arguments = arguments;
    run.error_on_terminal = error_on_terminal;
    return run_program(run);
}

nlohmann::json checked_as_json(std::vector<std::string> arguments, int status)
{
    // The vector is taken by value, so putting --json first leaves the caller's list untouched.
    arguments.insert(arguments.begin(), "--json");
    const ProgramOutcome checked = run_checker(arguments);
    // EXPECT rather than ASSERT lets the parse still run; nlohmann's parse throws when the output
    // is not JSON.
    EXPECT_EQ(checked.status, ExitStatus::exited(status)) << checked.output << checked.error;
    return nlohmann::json::parse(checked.output);
}

Launch checker_launch(const std::vector<std::string>& arguments, const std::string& directory)
{
    Launch launch;
    launch.program = FILEGEN_CHECK_BINARY;
    launch.arguments = arguments;
    launch.directory = directory;
    return launch;
}

ProgramOutcome run_checker_refusing(const std::string& refused, const std::vector<std::string>& arguments)
{
    if (refused.empty())
        return run_checker(arguments);
    ProgramRun run;
    run.program = DENY_SYSCALLS_BINARY;
    // This follows deny_syscalls' usage: the refused names, then the program, then its arguments.
    run.arguments = {refused, FILEGEN_CHECK_BINARY};
    run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
    return run_program(run);
}

ProgramOutcome run_checker_in_shell(const std::string& script, const std::vector<std::string>& arguments)
{
    ProgramRun run;
    run.program = "/bin/sh";
    // With -c, the word after the script becomes $0, so the checker's path is $0 and the arguments
    // start at $1.
    run.arguments = {"-c", script, FILEGEN_CHECK_BINARY};
    run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
    return run_program(run);
}

testing::AssertionResult report_without_timing(const std::string& report, std::vector<std::string>& lines)
{
    // The patterns are static so each is compiled once. The read line looks like "read:      1,000
    // bytes in 0.012 s, 0.1 MB/s on average".
    static const std::regex read_line(
        "read:      [0-9,]+ bytes? in [0-9]+\\.[0-9]{3} s, [0-9,]+\\.[0-9] MB/s on average");
    static const std::regex speed_line("speed:     minimum [0-9,]+\\.[0-9] MB/s, average [0-9,]+\\.[0-9] MB/s, "
                                       "maximum [0-9,]+\\.[0-9] MB/s; slowest from offset [0-9,]+ to [0-9,]+");
    lines.clear();
    std::istringstream stream(report);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    // getline would hide a missing final newline, so the raw text is checked for one.
    if (report.empty() || report.back() != '\n')
        return testing::AssertionFailure() << "the report does not end with a whole line:\n" << report;
    // The speed line is optional and must be last; only once it is removed must the read line be
    // last.
    if (!lines.empty() && lines.back().rfind("speed:", 0) == 0) {
        if (!std::regex_match(lines.back(), speed_line))
            return testing::AssertionFailure() << "the speed line is not well formed:\n" << report;
        lines.pop_back();
    }
    if (lines.empty() || !std::regex_match(lines.back(), read_line))
        return testing::AssertionFailure() << "the report does not end with the read line:\n" << report;
    lines.pop_back();
    return testing::AssertionSuccess();
}

const std::string CONSTANT_FILL_NOTE = "note:      a fill of one byte value cannot show data a medium lost to that byte: "
                                       "such blocks read as intact";
const std::string SIZE_NOT_STATED_NOTE =
    "note:      the size was not stated (--size): a file cut short at a section boundary looks whole";
