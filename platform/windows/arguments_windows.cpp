#include "platform/windows/windows_api.h"

#include <string>
#include <vector>

#include "platform/windows/text_windows.h"

namespace {

bool is_blank(wchar_t unit)
{
    return unit == L' ' || unit == L'\t';
}

// The program's name: up to the next blank, or within quotes, taken as it
// is.
const wchar_t* skip_program_name(const wchar_t* line, std::wstring& name)
{
    if (*line == L'"') {
        for (++line; *line != L'\0' && *line != L'"'; ++line)
            name += *line;
        if (*line == L'"')
            ++line;
    } else {
        for (; *line != L'\0' && !is_blank(*line); ++line)
            name += *line;
    }
    return line;
}

// One argument from `line`, by the rules the C run-time splits a command
// line by: blanks part arguments outside quotes; 2n backslashes before a
// quote give n and the quote opens or closes, 2n + 1 give n and a quote;
// within quotes, two quotes give one; other backslashes stay as they are.
const wchar_t* next_argument(const wchar_t* line, std::wstring& argument)
{
    bool quoted = false;
    for (;;) {
        std::size_t backslashes = 0;
        for (; *line == L'\\'; ++line)
            ++backslashes;
        if (*line == L'"') {
            argument.append(backslashes / 2, L'\\');
            if (backslashes % 2 == 1) {
                argument += L'"';
            } else if (quoted && line[1] == L'"') {
                argument += L'"';
                ++line;
            } else {
                quoted = !quoted;
            }
            ++line;
            continue;
        }
        argument.append(backslashes, L'\\');
        if (*line == L'\0' || (!quoted && is_blank(*line)))
            return line;
        argument += *line++;
    }
}

std::vector<std::string> arguments;
std::vector<char*> argument_pointers;

} // namespace

namespace platform {

char** utf8_arguments(int& argc, char** argv)
{
    const wchar_t* line = GetCommandLineW();
    if (line == nullptr)
        return argv;
    std::wstring argument;
    line = skip_program_name(line, argument);
    arguments.push_back(windows::to_utf8(argument));
    for (;;) {
        while (is_blank(*line))
            ++line;
        if (*line == L'\0')
            break;
        argument.clear();
        line = next_argument(line, argument);
        arguments.push_back(windows::to_utf8(argument));
    }
    for (std::string& text : arguments)
        argument_pointers.push_back(text.data());
    argument_pointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    return argument_pointers.data();
}

} // namespace platform
