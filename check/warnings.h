// What a check cannot see, said with its verdict: the limits of the fill
// and of the settings it was checked against.
#pragma once

#include <vector>

#include "check/check_settings.h"

namespace check {

struct Warning {
    // For scripts: "constant_fill", "size_not_stated".
    const char* code;
    // For people, after "note:".
    const char* text;
};

std::vector<Warning> warnings_for(const ExpectedFile& expected, const StatedSettings& stated);

} // namespace check
