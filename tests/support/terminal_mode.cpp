/*
 * Copies a terminal's four flag words and control characters between termios and TerminalMode, and
 * prints a mode in hex for failure messages. Writing starts from the terminal's current
 * attributes, so any field TerminalMode does not hold keeps the value the terminal has.
 */
#include "tests/support/terminal_mode.h"

#include <algorithm>
#include <ios>

std::optional<TerminalMode> read_terminal_mode(int descriptor)
{
    termios attributes{};
    if (tcgetattr(descriptor, &attributes) != 0)
        return std::nullopt;
    TerminalMode mode;
    mode.input = attributes.c_iflag;
    mode.output = attributes.c_oflag;
    mode.control = attributes.c_cflag;
    mode.local = attributes.c_lflag;
    // c_cc has NCCS entries and characters is a std::array of NCCS, so the copy fills it exactly.
    std::copy(std::begin(attributes.c_cc), std::end(attributes.c_cc), mode.characters.begin());
    return mode;
}

bool write_terminal_mode(int descriptor, const TerminalMode& mode)
{
    termios attributes{};
    // Reading first leaves every termios field outside TerminalMode as the terminal has it now,
    // rather than zeroed.
    if (tcgetattr(descriptor, &attributes) != 0)
        return false;
    attributes.c_iflag = mode.input;
    attributes.c_oflag = mode.output;
    attributes.c_cflag = mode.control;
    attributes.c_lflag = mode.local;
    std::copy(mode.characters.begin(), mode.characters.end(), std::begin(attributes.c_cc));
    // TCSANOW applies the mode at once, without waiting for queued output to drain.
    return tcsetattr(descriptor, TCSANOW, &attributes) == 0;
}

std::ostream& operator<<(std::ostream& stream, const TerminalMode& mode)
{
    // Saved and restored below so the switch to hex does not stay on the caller's stream.
    const auto flags = stream.flags();
    stream << std::hex << "{iflag 0x" << mode.input << ", oflag 0x" << mode.output << ", cflag 0x" << mode.control
           << ", lflag 0x" << mode.local << ", cc";
    for (cc_t character : mode.characters)
        stream << ' ' << static_cast<unsigned>(character);
    stream << '}';
    stream.flags(flags);
    return stream;
}
