// The report on a set of files, in the lines of the report on one file:
// a line naming the set first, then what its files hold that they should
// not, and the damage in the set's offsets and in its files'.
#pragma once

#include "check/set_check.h"

namespace check {

// The report on the set in `request.path`.
void report_set(const CheckRequest& request, const SetResult& set);

} // namespace check
