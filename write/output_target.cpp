#include "write/output_target.h"

#include <cstdio>

#include "text/escaped_name.h"
#include "text/number_text.h"

namespace writer {

namespace {

using text::grouped;

bool take_standard_output(bool output_was_open, Output& output)
{
    if (!output_was_open) {
        tell("standard output is closed: nowhere to write the file");
        return false;
    }
    if (platform::standard_output_is_console()) {
        tell("standard output is a terminal: send the file to a pipe or another file");
        return false;
    }
    output.handle = platform::standard_output_for_writing();
    return true;
}

bool create_file(const WriteRequest& request, Output& output)
{
    output.handle = request.force ? platform::create_file(request.path) : platform::create_new_file(request.path);
    if (output.handle != INVALID_HANDLE_VALUE)
        return true;
    if (platform::creation_failed_as_existing())
        tell(output.shown_name + " exists; --force replaces it");
    else
        tell("cannot create " + output.shown_name + ": " + platform::creation_failure());
    return false;
}

} // namespace

void tell(const std::string& message)
{
    std::fflush(stdout);
    platform::print(stderr, "filegen-write: %s\n", message.c_str());
}

bool open_output(const WriteRequest& request, bool output_was_open, Output& output)
{
    output.standard_output = request.to_standard_output;
    output.shown_name = output.standard_output ? "standard output" : text::escaped_name(request.path);
    return output.standard_output ? take_standard_output(output_was_open, output) : create_file(request, output);
}

bool settle_size(const WriteRequest& request, const Output& output, std::uint64_t& size)
{
    size = request.size;
    if (output.standard_output)
        return true;
    std::uint64_t available = 0;
    if (!platform::volume_available_space(request.path, available)) {
        tell("cannot tell the free space of the volume holding " + output.shown_name);
        return false;
    }
    if (request.size_free) {
        size = available;
        return true;
    }
    if (request.size > available) {
        tell("--size " + grouped(request.size) + " bytes is more than the " + grouped(available) +
             " bytes free for this user on the volume holding " + output.shown_name);
        return false;
    }
    return true;
}

void give_up_output(const WriteRequest& request, const Output& output)
{
    if (output.standard_output)
        return;
    platform::close_file(output.handle);
    platform::remove_file(request.path);
}

bool close_output(const Output& output)
{
    return output.standard_output || platform::close_file(output.handle);
}

} // namespace writer
