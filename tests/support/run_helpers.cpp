/*
 * Helpers for end-to-end tests. They build a Launch for a temporary directory, list and read back
 * what a run left there, and check a run's output against the exact text the program prints.
 */
#include "tests/support/run_helpers.h"

#include <algorithm>
#include <fstream>
#include <sstream>

Launch launch_in(const TemporaryDirectory& directory, std::vector<std::string> arguments)
{
    Launch launch;
    launch.directory = directory.path().string();
    launch.arguments = std::move(arguments);
    return launch;
}

std::vector<std::string> entries_of(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // Sorting makes the list independent of the order directory_iterator yields, which is
    // unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

std::string contents_of(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // When the file cannot be opened, nothing is streamed and the result is an empty string.
    text << file.rdbuf();
    return text.str();
}

std::string size_question(const std::string& path)
{
    // The output must match exactly, including the five blank lines before the question.
    return "\n\n\n\n\nHow big do you want " + path + " to be?\n";
}

testing::AssertionResult is_creation_failure(const std::string& output, const std::string& path)
{
    // The whole of stdout must equal these two lines, starting with the newline; any extra output
    // makes the check fail.
    if (output == "\nVELMARO, File dialogue/output_file.cpp, Line 53\nFile creation/Open " + path + " failed\n")
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "stdout was " << testing::PrintToString(output)
                                       << ", not the creation failure for " << path;
}
