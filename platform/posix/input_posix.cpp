#include <cerrno>
#include <cstdio>

#include "platform/platform.h"
#include "platform/posix/process_state.h"

// The C library keeps an end of file in force once seen, so the end of
// input is final for the run.
namespace platform {

int read_input_byte()
{
    errno = 0;
    const int byte = std::getc(stdin);
    // A terminal that hung up: its SIGHUP, not the end of the input, ends
    // the run.
    if (byte == EOF && std::ferror(stdin) && errno == EIO)
        posix::await_hang_up_signal();
    return byte;
}

void unread_input_byte(int byte)
{
    std::ungetc(byte, stdin);
}

} // namespace platform
