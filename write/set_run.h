// filegen-write's set of files: numbered files in a directory, written one
// after the other, each a file of the format on its own, until the set's
// size or a full volume.
#pragma once

#include "speed/plot_file.h"
#include "write/write_options.h"

namespace writer {

// Writes the set `request` asks for in its directory; returns the exit
// status, or ends the process by the signal that interrupted it.
int write_set(const WriteRequest& request, const speed::PlotFile& plot, bool output_was_open);

} // namespace writer
