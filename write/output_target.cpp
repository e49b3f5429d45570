/*
 * Opens the place a run writes to and settles how many bytes go there. open_output picks standard
 * output, a block device or a new file, and records in Output what the later steps rely on.
 * settle_size then checks the size against the device or the volume's free space. give_up_output
 * and close_output undo or finish the opening, and every refusal is told through tell before false
 * is returned.
 */
#include "write/output_target.h"

#include <cstdio>

#include "text/escaped_name.h"
#include "text/number_text.h"

namespace writer {

namespace {

using text::grouped;

// Refuses when standard output was closed at start or is a terminal, checked in that order.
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

// Why a device cannot be written, in the words of the refusal.
std::string device_refusal(const Output& output, platform::DeviceRefusal why)
{
    switch (why) {
    case platform::DeviceRefusal::mounted:
        return output.shown_name + " or a partition of it is mounted (" + platform::media_failure() +
               "): unmount it first";
    case platform::DeviceRefusal::busy:
        return output.shown_name + " is held by another user of the device (a mount, a partition in use, or a "
                                   "program that has it to itself)";
    case platform::DeviceRefusal::not_supported:
        return "cannot write " + output.shown_name + ": devices are written whole on Linux only";
    // Covers none and any other refusal, using the platform's own message.
    default:
        return "cannot write " + output.shown_name + ": " + platform::media_failure();
    }
}

bool open_device(const WriteRequest& request, Output& output)
{
    // Marked as a device before any check, so the Output already says so when the open is refused.
    output.device = true;
    if (!request.force) {
        tell(output.shown_name + " is a device: --force writes it from its first byte, over all it holds");
        return false;
    }
    platform::DeviceRefusal why = platform::DeviceRefusal::none;
    output.handle = platform::open_device_for_writing(request.path, why);
    if (output.handle == INVALID_HANDLE_VALUE) {
        tell(device_refusal(output, why));
        return false;
    }
    // The size is read now because settle_size compares against it; on failure the handle is
    // closed so nothing stays open.
    if (!platform::device_size(output.handle, output.device_size)) {
        tell("cannot tell the size of " + output.shown_name + ": " + platform::media_failure());
        platform::close_file(output.handle);
        return false;
    }
    return true;
}

bool create_file(const WriteRequest& request, Output& output)
{
    // Without --force the creation fails on an existing path, which is told apart from other
    // failures below.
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
    // Flushing standard output first keeps earlier output ahead of the message when both streams
    // go to the same place.
    std::fflush(stdout);
    platform::print(stderr, "filegen-write: %s\n", message.c_str());
}

bool open_output(const WriteRequest& request, bool output_was_open, Output& output)
{
    output.standard_output = request.to_standard_output;
    output.shown_name = output.standard_output ? "standard output" : text::escaped_name(request.path);
    if (output.standard_output)
        return take_standard_output(output_was_open, output);
    // A block device takes the device path; any other kind of path is created as a file.
    if (platform::path_kind(request.path) == platform::PathKind::block_device)
        return open_device(request, output);
    return create_file(request, output);
}

bool settle_size(const WriteRequest& request, const Output& output, std::uint64_t& size)
{
    // Standard output takes the requested size with no check, since there is nothing to measure.
    size = request.size;
    if (output.standard_output)
        return true;
    if (output.device) {
        // A device is written whole under --size free or when no --size is given. A stated size
        // larger than the device is refused: 2,000,000 bytes on a 1,000,000-byte device, for
        // example.
        if (request.size_free || !request.size_stated) {
            size = output.device_size;
        } else if (request.size > output.device_size) {
            tell("--size " + grouped(request.size) + " bytes is more than the " + grouped(output.device_size) +
                 " bytes of " + output.shown_name);
            return false;
        }
        tell("writing " + output.shown_name + " from its first byte: " + grouped(size) + " of its " +
             grouped(output.device_size) + " bytes");
        return true;
    }
    std::uint64_t available = 0;
    if (!platform::volume_available_space(request.path, available)) {
        tell("cannot tell the free space of the volume holding " + output.shown_name);
        return false;
    }
    // --size free takes all the free space; otherwise the stated size must fit in it.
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
    // A device keeps its contents; only a created file is removed.
    if (!output.device)
        platform::remove_file(request.path);
}

bool close_output(const Output& output)
{
    // Standard output counts as closed successfully without being closed.
    return output.standard_output || platform::close_file(output.handle);
}

} // namespace writer
