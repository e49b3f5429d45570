/*
 * Classifies the system by searching the OS variable's value for each tag of the table in order.
 * Large files are allowed only for the NT tag; without the variable, the platform decides.
 */
#include "dialogue/os_family.h"

#include <cstring>

#include "platform/platform.h"

namespace interactive {

const char* const os_family_table[] = {"NT", "WIN4", "WIN95", "WIN98", "WIN9X", ""};

const char* os_family()
{
    const char* value = platform::os_variable();
    if (value == nullptr)
        return "";
    for (const char* const* entry = os_family_table; std::strlen(*entry) >= 2; ++entry) {
        if (std::strstr(value, *entry) != nullptr)
            return *entry;
    }
    return "";
}

bool allows_large_files()
{
    if (platform::os_variable() == nullptr)
        return platform::large_files_without_os();
    return std::strstr(os_family(), "NT") != nullptr;
}

} // namespace interactive
