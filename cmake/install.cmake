# What `cmake --install` and the packages put in place: the programs, and
# beside them their manual pages and bash completion on Linux or a short
# text of use on Windows.
include(GNUInstallDirs)

if(WIN32)
    # A console program unpacked from a zip: the executable stays at the top,
    # next to its text, where the Command Prompt finds it.
    set(filegen_program_dir .)
else()
    set(filegen_program_dir ${CMAKE_INSTALL_BINDIR})
endif()

install(TARGETS filegen filegen-check filegen-write RUNTIME DESTINATION ${filegen_program_dir})

if(WIN32)
    # Kept with plain line ends in the repository; Notepad of old wants CRLF.
    configure_file(packaging/windows/README.txt README.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
else()
    # The licence in the form Debian reads, and the history of the native
    # package, compressed without name or time as the manual pages are.
    configure_file(packaging/debian/copyright doc/copyright @ONLY)
    configure_file(packaging/debian/changelog doc/changelog @ONLY)
    add_custom_command(OUTPUT doc/changelog.gz
        COMMAND gzip -9nkf doc/changelog
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog
        VERBATIM)
    add_custom_target(package_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # Installed compressed, as Debian's policy wants; -n keeps the name and
    # the time out of the archive, so every build gives the same bytes.
    set(filegen_manual_pages filegen.1 filegen-check.1 filegen-write.1)
    foreach(page IN LISTS filegen_manual_pages)
        # The version in the footer comes from the project's one version.
        configure_file(man/${page} man/${page} @ONLY)
        add_custom_command(OUTPUT man/${page}.gz
            COMMAND gzip -9nkf man/${page}
            DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
            VERBATIM)
        list(APPEND filegen_compressed_pages ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
    endforeach()
    add_custom_target(manual_pages ALL DEPENDS ${filegen_compressed_pages})
    install(FILES ${filegen_compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    # The bash completion of the three programs, one file that bash finds
    # under each program's name when it is first completed.
    set(filegen_completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
    install(FILES completion/filegen.bash DESTINATION ${filegen_completions} RENAME filegen)
    foreach(program filegen-check filegen-write)
        install(CODE "file(CREATE_LINK filegen
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${filegen_completions}/${program}\" SYMBOLIC)")
    endforeach()
endif()
