// The report on a set of files as one JSON object: the fields of the report
// on one file, over the set and in its offsets, with the set itself and
// what its files hold that they should not.
#pragma once

#include <string>

#include "check/check_options.h"
#include "check/set_check.h"

namespace check {

std::string set_json_report(const CheckRequest& request, const SetResult& set);

} // namespace check
