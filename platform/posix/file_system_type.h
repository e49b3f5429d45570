// The type of the file system holding a path, as statfs gives it (the
// magic numbers of <linux/magic.h>).
//
// Alone in file_system_type_posix.cpp, so that a test program can put a
// definition of its own in its place at link time: the linker then never
// takes that file from the platform library. The programs have no other
// way to the type, and no switch that makes them see another one;
// tests/support/file_system_seam.cpp is such a definition, for the file
// systems this machine cannot mount (FAT).
#pragma once

#include <cstdint>

namespace platform::posix {

// False when the file system cannot be asked.
bool file_system_type(const char* path, std::uint32_t& type);

} // namespace platform::posix
