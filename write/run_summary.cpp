/*
 * Turns a run's results into text: the write error message, a set's description, and the printed
 * summary with its optional tag line and speed report.
 */
#include "write/run_summary.h"

#include "companion/set_files.h"
#include "generate/fills.h"
#include "platform/platform.h"
#include "text/number_text.h"
#include "write/set_plan.h"
#include "write/write_picture.h"

namespace writer {

namespace {

using text::grouped;

constexpr std::uint64_t FAT_FILE_LIMIT = 4294967295;

// Why a file could grow no more, when a limit ended it.
std::string size_limit(const WriteRequest& request)
{
    // Standard output has no path whose volume could be checked.
    if (!request.to_standard_output && platform::volume_is_fat(request.path))
        return " (a FAT volume holds files of at most 4 GiB - 1, " + grouped(FAT_FILE_LIMIT) + " bytes)";
    return " (larger than the volume or a limit of this process allows)";
}

} // namespace

std::string write_error_message(const WriteRequest& request, const Output& output, const WritingResult& result)
{
    std::string message =
        "write error at offset " + grouped(result.kept) + " of " + output.shown_name + ": " + result.reason;
    // Only a file-too-large failure gets the reason the size ran out.
    if (result.failure == platform::WriteFailure::file_too_large)
        message += size_limit(request);
    // Bytes sent to standard output are only known to have been taken, not stored.
    if (output.standard_output)
        return message + "; the " + grouped(result.kept) + " bytes before it were taken";
    return message + "; the " + grouped(result.kept) + " bytes before it are on the disk";
}

std::string describe_set(const SetOfFiles& set)
{
    // An empty set is described without part names, since it has no last part to name.
    if (set.files == 0)
        return "no files";
    using companion::part_name;
    // Three files give part_name(0) to part_name(2); a single file names part_name(0) alone.
    const std::string words = files_in_words(set.files) + ", " +
                              (set.files == 1 ? part_name(0) : part_name(0) + " to " + part_name(set.files - 1));
    if (set.part_size == NO_PART_LIMIT)
        return words + ", of any size the volume takes";
    return words + ", of at most " + grouped(set.part_size) + " bytes each";
}

void print_summary(std::FILE* stream, const RunSummary& summary)
{
    const std::uint64_t written = summary.result.written;
    // When no time has passed, the rate is zero rather than a division by zero.
    const double rate = summary.seconds > 0 ? static_cast<double>(written) / summary.seconds : 0;
    platform::print(stream, "wrote %s bytes to %s in %.3f s, %s on average\n", grouped(written).c_str(),
                    summary.output.shown_name.c_str(), summary.seconds, text::megabytes_per_second(rate).c_str());
    if (summary.set != nullptr)
        std::fprintf(stream, "a set of %s\n", describe_set(*summary.set).c_str());
    // The tag tells this run's blocks from any other's; a check with
    // --seed, or the checker's own reading, finds it again.
    if (format::fill_of(summary.layout.fill_mode).takes_seed)
        std::fprintf(stream, "%s\n", format::describe_fill(summary.layout).c_str());
    // The speed report follows the summary lines on the same stream.
    report_write_speed(stream, summary.regions);
}

} // namespace writer
