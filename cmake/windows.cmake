# The Windows programs beyond their code: the manifest that lets the
# companions take paths past 260 characters, and the checks of the platform
# layer that .ci/windows-check.sh runs under wine.

# Long paths for filegen-write and filegen-check, which name files wherever
# a script puts them; filegen keeps the limit of its name page. The
# manifest goes in as a resource, compiled here rather than as a source of
# the targets, which would hand the resource compiler the C++ options.
set(filegen_manifest_object ${CMAKE_CURRENT_BINARY_DIR}/long_paths_manifest.o)
add_custom_command(OUTPUT ${filegen_manifest_object}
    COMMAND ${CMAKE_RC_COMPILER} --input-format=rc --output-format=coff
        --include-dir=${PROJECT_SOURCE_DIR}/platform/windows
        --input=${PROJECT_SOURCE_DIR}/platform/windows/long_paths.rc --output=${filegen_manifest_object}
    DEPENDS ${PROJECT_SOURCE_DIR}/platform/windows/long_paths.rc
        ${PROJECT_SOURCE_DIR}/platform/windows/long_paths.manifest
    VERBATIM)
set_source_files_properties(${filegen_manifest_object} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
foreach(program filegen-check filegen-write)
    target_sources(${program} PRIVATE ${filegen_manifest_object})
endforeach()

# The end of filegen-write when its console is closed, the user logs off or
# the system shuts down: wine sends none of these events, so the check calls
# the handler as the system would. Built only when asked for.
add_executable(filegen_console_close_check EXCLUDE_FROM_ALL tests/windows/console_close_check.cpp)
target_link_libraries(filegen_console_close_check PRIVATE filegen_write_core)
target_link_options(filegen_console_close_check PRIVATE -static-libstdc++ -static-libgcc -static)
