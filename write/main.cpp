#include "platform/platform.h"
#include "write/write_run.h"

int main(int argc, char** argv)
{
    platform::prepare_process();
    argv = platform::utf8_arguments(argc, argv);
    // A check may read the file while it is written.
    platform::let_readers_in();
    const int status = writer::run_write(argc, argv);
    // A signal that came while nothing was being written still ends the
    // process its own way, so a calling script stops as well.
    if (const int signal_number = platform::ending_signal())
        platform::end_by_signal(signal_number);
    platform::end_orderly(status);
}
