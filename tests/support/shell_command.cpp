/*
 * Runs a command through popen, with its stderr merged into stdout or sent to /dev/null.
 * Everything it prints is appended to output.
 */
#include "tests/support/shell_command.h"

#include <array>
#include <cstdio>

bool run_shell_command(const std::string& command, std::string& output, CommandErrors errors)
{
    const char* const redirection = errors == CommandErrors::kept ? " 2>&1" : " 2>/dev/null";
    std::FILE* pipe = popen((command + redirection).c_str(), "r");
    if (pipe == nullptr)
        return false;
    std::array<char, 256> chunk;
    std::size_t count;
    while ((count = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), count);
    // pclose returns 0 only when the command exited with status 0.
    return pclose(pipe) == 0;
}
