#include <cstdio>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/process_state.h"

// The C library keeps an end of file in force once seen, so the end of
// input is final for the run.
namespace platform {

int read_input_byte()
{
    const int byte = std::getc(stdin);
    // A terminal that hung up: its SIGHUP, not the end of the input, ends
    // the run, unless it is ignored.
    if (byte == EOF)
        posix::end_if_hung_up(STDIN_FILENO);
    return byte;
}

void unread_input_byte(int byte)
{
    std::ungetc(byte, stdin);
}

} // namespace platform
