#pragma once

namespace util {

// How the caller's program ends a run that cannot go on, with the status it
// is given. The utilities report a failure and hand the ending back to it.
using RunEnding = void (*)(int status);

} // namespace util
