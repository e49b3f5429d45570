#include "platform/platform.h"
#include "write/write_run.h"

int main(int argc, char** argv)
{
    // Looked at before the set-up puts the null device in its place: a
    // summary that would go nowhere is a failure a script must see.
    const bool output_was_open = platform::standard_output_is_open();
    platform::prepare_process();
    argv = platform::utf8_arguments(argc, argv);
    // A check may read the file while it is written.
    platform::let_readers_in();
    const int status = writer::run_write(argc, argv, output_was_open);
    // A signal that came while nothing was being written still ends the
    // process its own way, so a calling script stops as well.
    if (const int signal_number = platform::ending_signal())
        platform::end_by_signal(signal_number);
    platform::end_orderly(status);
}
