// The file a picture goes to: made sure of before a long run, so that a
// mistake in its name shows at once, and written at the end.
#pragma once

#include <string>

namespace speed {

struct PlotFile {
    const char* path = nullptr;
    // Made by `claim_plot_file`: taken away again if no picture comes.
    bool created = false;
};

// Whether a picture can be written at `path`: creates the file if it is
// not there, and leaves one that is as it is. `failure` says why not.
bool claim_plot_file(PlotFile& plot, const char* path, std::string& failure);

// Writes `svg` over the file; false, with `failure`, when it cannot.
bool write_plot_file(const PlotFile& plot, const std::string& svg, std::string& failure);

// The run ends without a picture: a file it created goes.
void abandon_plot_file(const PlotFile& plot);

} // namespace speed
