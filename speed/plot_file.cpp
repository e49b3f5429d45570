/*
 * Checks, writes and, when needed, removes the picture file, using stdio and strerror for
 * failures. claim_plot_file records whether it made the file, and write_plot_file replaces the
 * contents. abandon_plot_file removes the file only when the claim created it.
 */
#include "speed/plot_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace speed {

bool claim_plot_file(PlotFile& plot, const char* path, std::string& failure)
{
    plot.path = path;
    // A successful open for reading shows the file was there before the claim, so it must not be
    // removed later.
    std::FILE* existing = std::fopen(path, "rb");
    plot.created = existing == nullptr;
    if (existing != nullptr)
        std::fclose(existing);
    // Appending creates a missing file and truncates nothing: the picture
    // is not written over anything before there is one.
    std::FILE* file = std::fopen(path, "ab");
    if (file == nullptr) {
        failure = std::strerror(errno);
        plot.created = false;
        return false;
    }
    std::fclose(file);
    return true;
}

bool write_plot_file(const PlotFile& plot, const std::string& svg, std::string& failure)
{
    std::FILE* file = std::fopen(plot.path, "wb");
    if (file == nullptr) {
        failure = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    // errno is saved before fclose, which may change it, so a failed write reports its own cause
    // rather than the close's.
    const int write_error = errno;
    if (std::fclose(file) != 0 || !written) {
        failure = std::strerror(written ? errno : write_error);
        return false;
    }
    return true;
}

void abandon_plot_file(const PlotFile& plot)
{
    if (plot.created)
        std::remove(plot.path);
}

} // namespace speed
