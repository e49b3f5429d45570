#include "check/run_check.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "check/check_options.h"
#include "check/inference.h"
#include "check/json_report.h"
#include "check/report.h"
#include "check/sampling.h"
#include "check/set_check.h"
#include "check/set_json_report.h"
#include "check/set_report.h"
#include "check/subject.h"
#include "check/verify.h"
#include "companion/output_stream.h"
#include "companion/usage.h"
#include "generate/fills.h"
#include "platform/platform.h"
#include "speed/plot_file.h"
#include "speed/speed_plot.h"

namespace check {

namespace {

constexpr int INTACT = 0;
constexpr int DAMAGED = 1;
constexpr int TROUBLE = 2;

// Set once the command line asks for JSON anywhere in it: from then on
// every failure is a JSON object on standard output too.
bool failures_as_json = false;

int fail(const char* message, const char* a, const char* b = "")
{
    char text[1024];
    std::snprintf(text, sizeof text, message, a, b);
    if (failures_as_json)
        std::fputs(json_error(text, TROUBLE).c_str(), stdout);
    std::fflush(stdout);
    platform::print(stderr, "filegen-check: %s\n", text);
    return TROUBLE;
}

bool asks_for_json(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--json") == 0)
            return true;
    return false;
}

// Every byte of the report reached standard output; otherwise a script
// would take a status for a report nobody saw.
int written(int status)
{
    if (!companion::all_written(stdout)) {
        std::fprintf(stderr, "filegen-check: cannot write the report to standard output\n");
        return TROUBLE;
    }
    return status;
}

// The layout the file is checked against, and how its end is to be found.
struct Settled {
    Inference inference;
    // A stream read to its end: its size is whatever it holds.
    bool to_the_end = false;
};

// Nothing but one byte value was found: data lost, or never written. Said
// with the settings that check it, in case it was written so.
int refuse_one_value(const Subject& subject, unsigned char value)
{
    char byte[32];
    if (value > 0x20 && value < 0x7f)
        std::snprintf(byte, sizeof byte, "%u (0x%02x '%c')", value, value, value);
    else
        std::snprintf(byte, sizeof byte, "%u (0x%02x)", value, value);
    const std::string settings = value == 0 ? "--fill zero --checkpoints off"
                                            : "--fill char --char " + std::to_string(value) + " --checkpoints off";
    const std::string message = std::string(subject.name) + " holds nothing but the byte " + byte +
                                " where it was sampled, as a medium that lost its data reads: no test data to "
                                "check. If it was written so, check it with " + settings;
    return fail("%s%s", message.c_str());
}

// Reads what the inference needs and settles the layout; false after
// saying why the file cannot be checked.
bool settle(Subject& subject, const CheckRequest& request, Settled& settled, int& status)
{
    const StatedSettings& stated = request.stated;
    if (subject.stream && !read_head(subject.handle, subject.head)) {
        status = fail("cannot read %s: %s", subject.name, platform::read_failure());
        return false;
    }
    // A stream that ends within the head is all there: its size is known.
    const bool stream_ended = subject.stream && subject.head.size() < INFERENCE_HEAD_BYTES;
    const std::uint64_t size_for_inference =
        subject.stream ? (stated.has_size ? stated.size : subject.head.size()) : subject.size;
    settled.inference = infer_layout(subject.stream ? head_samples(subject.head.data(), subject.head.size())
                                                    : read_samples(subject.handle, subject.size),
                                     size_for_inference, stated);
    if (!settled.inference.recognised) {
        if (settled.inference.why_not == Unrecognised::one_value)
            status = refuse_one_value(subject, settled.inference.value);
        else if (stated.has_fill_mode && format::fill_of(stated.fill_mode).takes_letter_period)
            status = fail("the letters of %s show no period: state it with --period%s", subject.name);
        else
            status = fail("%s does not look like a file filegen writes: no fill reproduces its first bytes. "
                          "State the settings (see --help) to check it anyway.",
                          subject.name);
        return false;
    }
    // A stream is read to its end unless its size is stated; the
    // checkpoints give no more than a section size.
    settled.to_the_end = subject.stream && !stated.has_size && !stream_ended;
    if (settled.to_the_end)
        settled.inference.expected.size_is_lower_bound = false;
    if (stream_ended && !stated.has_size)
        subject.size = subject.head.size();
    // A device is larger than what was written to it, or than the prefix
    // to check: its bytes past that are not the file's.
    const std::uint64_t expected = settled.inference.expected.layout.file_size;
    if (subject.device && expected < subject.size && !settled.inference.expected.size_is_lower_bound)
        subject.size = expected;
    return true;
}

void report_heading(const Subject& subject, const CheckRequest& request, const Settled& settled)
{
    if (subject.stream)
        report_stream(subject.standard_input ? nullptr : request.path);
    else
        report_file(request.path, subject.size);
    if (subject.mounted)
        report_mounted_device();
    const Inference& inference = settled.inference;
    report_settings(inference, request.stated,
                    settled.to_the_end ? inference.expected.layout.file_size : subject.size);
    if (subject.stream)
        report_stream_head(subject.head.size());
    std::fflush(stdout);
}

void report_reading(const Subject& subject, const CheckRequest& request, const Settled& settled,
                    const Reading& reading)
{
    const VerifyResult& result = reading.result;
    const std::vector<Warning> warnings = warnings_for(settled.inference.expected, request.stated);
    if (request.json) {
        const CheckedSubject checked{subject.standard_input ? nullptr : request.path,
                                     subject.stream,
                                     subject.device,
                                     subject.size,
                                     reading.cache_reason != nullptr,
                                     reading.undroppable,
                                     reading.cache_reason};
        std::fputs(
            json_report(checked, settled.inference, request.stated, result, warnings, request.list_all).c_str(),
            stdout);
        return;
    }
    report_listed(result.listed);
    report_outcome(result, settled.inference.expected, subject.size, warnings);
    if (reading.undroppable > 0)
        report_cached_bytes(reading.undroppable);
    if (reading.cache_reason != nullptr && !request.cached)
        report_read_through_cache(reading.cache_reason);
    report_speed(speed::speed_figures(result.regions.regions()));
}

// A file that grew while it was read has changed as surely as one cut
// short: what was checked is not what it holds now.
void note_growth(const Subject& subject, const CheckRequest& request, VerifyResult& result)
{
    std::uint64_t size_now = 0;
    if (subject.stream || subject.device || !platform::file_size(request.path, size_now) || size_now <= subject.size)
        return;
    result.size_changed = true;
    result.size_at_end = size_now;
}

// The read speed and the damage along the file, as a picture.
std::string plot_of(const char* name, const Inference& inference, const VerifyResult& result)
{
    speed::PlotCaption caption;
    caption.name = name;
    caption.size = result.read_end;
    caption.settings = format::describe_layout(inference.expected.layout);
    caption.verdict = describe_verdict(result);
    caption.program = "filegen-check";
    caption.direction = "read";
    return speed::speed_plot_svg(result.regions.regions(), result.regions.size(), caption);
}

// Checks the file the request names and reports; `svg` gets the picture
// when the check came to an end.
int check_file(const CheckRequest& request, std::string& svg)
{
    Subject subject(request);
    if (subject.handle == INVALID_HANDLE_VALUE)
        return fail("cannot open %s: %s", subject.name, subject.failure);
    Settled settled;
    int status = TROUBLE;
    if (!settle(subject, request, settled, status))
        return status;
    if (!request.json)
        report_heading(subject, request, settled);
    Reading reading = read_and_verify(subject, request, settled.inference.expected, settled.to_the_end);
    if (reading.result.out_of_memory)
        return fail("not enough memory to check %s%s", subject.name);
    note_growth(subject, request, reading.result);
    report_reading(subject, request, settled, reading);
    if (request.plot_path != nullptr)
        svg = plot_of(subject.name, settled.inference, reading.result);
    return written(reading.result.intact() ? INTACT : DAMAGED);
}

// Why an option does not fit a set, or null: the marks give the size and
// every setting of the random fill but the tag, which --seed may state.
const char* refused_for_a_set(const CheckRequest& request)
{
    const StatedSettings& stated = request.stated;
    if (request.plot_path != nullptr)
        return "--plot draws one file: check the files of a set one by one to draw them";
    if (stated.has_size)
        return "--size does not apply to a set: its files' marks give their sizes";
    if (stated.has_fill_mode && stated.fill_mode != format::FILL_RANDOM)
        return "a set is written with the random fill: --fill cannot name another";
    if (stated.has_letter_period || stated.has_fill_byte || stated.has_checkpoints)
        return "a set is written with the random fill and its checkpoints: --period, --char and --checkpoints "
               "do not apply";
    return nullptr;
}

// Checks the files of the set in the directory the request names.
int check_directory(const CheckRequest& request)
{
    if (const char* refusal = refused_for_a_set(request))
        return fail("%s%s", refusal);
    SetResult set;
    std::string failure;
    if (!check_set(request, set, failure))
        return fail("%s%s", failure.c_str());
    if (request.json)
        std::fputs(set_json_report(request, set).c_str(), stdout);
    else
        report_set(request, set);
    return written(set.intact() ? INTACT : DAMAGED);
}

// Checks and draws the picture the request asks for.
int check_and_plot(const CheckRequest& request)
{
    // Named twice by a slip, or through a link, the file would be lost under
    // its picture.
    if (std::strcmp(request.plot_path, request.path) == 0 || platform::same_file(request.plot_path, request.path))
        return fail("the picture %s would be written over the file it is of%s", request.plot_path);
    speed::PlotFile plot;
    std::string failure;
    if (!speed::claim_plot_file(plot, request.plot_path, failure))
        return fail("cannot write the picture %s: %s", request.plot_path, failure.c_str());
    std::string svg;
    const int status = check_file(request, svg);
    if (svg.empty()) {
        speed::abandon_plot_file(plot);
        return status;
    }
    if (!speed::write_plot_file(plot, svg, failure))
        return fail("cannot write the picture %s: %s", request.plot_path, failure.c_str());
    return status;
}

} // namespace

int run_check(int argc, char** argv)
{
    failures_as_json = asks_for_json(argc, argv);
    CheckRequest request;
    std::string error;
    if (!parse_check_options(argc, argv, request, error)) {
        fail("%s", error.c_str());
        std::fprintf(stderr, "Try 'filegen-check --help'.\n");
        return TROUBLE;
    }
    if (request.help) {
        std::fputs(check_usage().c_str(), stdout);
        return written(INTACT);
    }
    if (request.version) {
        std::fputs(companion::version_line("filegen-check").c_str(), stdout);
        return written(INTACT);
    }
    if (!reads_standard_input(request) && platform::path_kind(request.path) == platform::PathKind::directory)
        return check_directory(request);
    if (request.plot_path != nullptr)
        return check_and_plot(request);
    std::string no_picture;
    return check_file(request, no_picture);
}

} // namespace check
