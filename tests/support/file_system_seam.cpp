// In a test program that links this object, it takes the place of
// platform/posix/file_system_type_posix.cpp (see file_system_type.h): every
// volume then has the file system FILEGEN_TEST_FS_TYPE names (vfat, msdos,
// exfat, ext4, tmpfs, ntfs), and its own where the variable is not set. A
// name it does not know leaves the type untold, as a volume that cannot be
// asked. This machine mounts no FAT, so this is how the tests see one; the
// programs built for users never read the variable.
#include "platform/posix/file_system_type.h"

#include <cstdlib>
#include <cstring>
#include <linux/magic.h>
#include <sys/statfs.h>

namespace {

struct Named {
    const char* name;
    std::uint32_t type;
};

// ntfs3 names its volumes so; <linux/magic.h> does not list it.
constexpr std::uint32_t NTFS3_MAGIC = 0x7366746e;

constexpr Named file_systems[] = {
    {"vfat", MSDOS_SUPER_MAGIC}, {"msdos", MSDOS_SUPER_MAGIC}, {"exfat", EXFAT_SUPER_MAGIC},
    {"ext4", EXT4_SUPER_MAGIC},  {"tmpfs", TMPFS_MAGIC},       {"ntfs", NTFS3_MAGIC},
};

} // namespace

namespace platform::posix {

bool file_system_type(const char* path, std::uint32_t& type)
{
    const char* pretended = std::getenv("FILEGEN_TEST_FS_TYPE");
    if (pretended == nullptr) {
        struct statfs volume;
        if (statfs(path, &volume) != 0)
            return false;
        type = static_cast<std::uint32_t>(volume.f_type);
        return true;
    }
    for (const Named& file_system : file_systems) {
        if (std::strcmp(file_system.name, pretended) == 0) {
            type = file_system.type;
            return true;
        }
    }
    return false;
}

} // namespace platform::posix
