# The Windows programs beyond their code: the checks of the platform layer
# that .ci/windows-check.sh runs under wine.

# The end of filegen-write when its console is closed, the user logs off or
# the system shuts down: wine sends none of these events, so the check calls
# the handler as the system would. Built only when asked for.
add_executable(filegen_console_close_check EXCLUDE_FROM_ALL tests/windows/console_close_check.cpp)
target_link_libraries(filegen_console_close_check PRIVATE filegen_write_core)
target_link_options(filegen_console_close_check PRIVATE -static-libstdc++ -static-libgcc -static)
