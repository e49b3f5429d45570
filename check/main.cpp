#include <cstdio>

#include "check/run_check.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    // Looked at before the set-up puts the null device in its place: a
    // report that goes nowhere is a failure a script must see.
    if (!platform::standard_output_is_open()) {
        platform::prepare_process();
        std::fprintf(stderr, "filegen-check: standard output is closed: the report cannot be written\n");
        platform::end_orderly(2);
    }
    platform::prepare_process();
    argv = platform::utf8_arguments(argc, argv);
    platform::end_orderly(check::run_check(argc, argv));
}
