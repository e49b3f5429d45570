# Hardening of the optimised builds, as Debian builds its own packages: a
# stack protector, fortified C library calls, a position-independent
# executable and relocations read-only after start. Left out without
# optimisation (Debug, or None as the sanitizer builds take it), where
# fortification does nothing but warn.
set(filegen_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)

if(WIN32)
    # mingw's stack protector and fortification need a run-time library the
    # static programs do not carry; the loader's own protections are taken.
    target_link_options(filegen_settings INTERFACE
        $<${filegen_optimised}:LINKER:--dynamicbase,--nxcompat>
        $<$<AND:${filegen_optimised},$<EQUAL:${CMAKE_SIZEOF_VOID_P},8>>:LINKER:--high-entropy-va>)
    return()
endif()

# GCC 12 warns of overlapping copies inside std::string's own code when it
# inlines `"text" + string` at -O3 (a false alarm fixed in GCC 13).
target_compile_options(filegen_settings INTERFACE
    $<$<AND:${filegen_optimised},$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

target_compile_options(filegen_settings INTERFACE
    $<${filegen_optimised}:-fstack-protector-strong>
    # Some compilers define it already; a second definition would warn.
    $<${filegen_optimised}:-U_FORTIFY_SOURCE>
    $<${filegen_optimised}:-D_FORTIFY_SOURCE=2>
    $<${filegen_optimised}:-fstack-clash-protection>)
target_link_options(filegen_settings INTERFACE
    $<${filegen_optimised}:LINKER:-z,relro,-z,now>)
