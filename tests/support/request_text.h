// What a companion made of its command line, in words: one word for each
// thing the line stated, in the same order for both programs, so that a
// table of command lines reads what each program makes of each.
#pragma once

#include <string>

#include "check/check_options.h"
#include "write/write_options.h"

// "file=f fill=char char=65 checkpoints=on size=1000 json": the checker's
// stated settings only.
std::string describe(const check::CheckRequest& request);

// The same words for the writer, which always has a fill, checkpoints or
// not, and a size.
std::string describe(const writer::WriteRequest& request);
