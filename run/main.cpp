/*
 * Prepares the process, runs the interactive program on UTF-8 arguments, then ends orderly.
 */
#include "platform/platform.h"
#include "run/run_driver.h"

int main(int argc, char** argv)
{
    platform::prepare_process();
    argv = platform::utf8_arguments(argc, argv);
    interactive::run_program(argc, argv);
    platform::end_orderly(0);
}
