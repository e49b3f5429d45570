#include "check/run_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "check/check_options.h"
#include "check/file_reading.h"
#include "check/file_source.h"
#include "check/inference.h"
#include "check/json_report.h"
#include "check/medium_reader.h"
#include "check/report.h"
#include "check/verify.h"
#include "platform/platform.h"
#include "speed/plot_file.h"
#include "speed/speed_plot.h"

namespace check {

namespace {

constexpr int INTACT = 0;
constexpr int DAMAGED = 1;
constexpr int TROUBLE = 2;

int fail(const char* format, const char* a, const char* b = "")
{
    std::fflush(stdout);
    std::fprintf(stderr, "filegen-check: ");
    platform::print(stderr, format, a, b);
    std::fprintf(stderr, "\n");
    return TROUBLE;
}

// The first bytes of a stream, for the inference, kept to be checked
// after it; false when they cannot be read.
bool read_head(FileHandle file, std::vector<unsigned char>& head)
{
    head.resize(INFERENCE_HEAD_BYTES);
    std::uint32_t got = 0;
    if (!read_fully(file, head.data(), static_cast<std::uint32_t>(head.size()), got))
        return false;
    head.resize(got);
    return true;
}

// How much of section `k` the inference looks at.
std::uint64_t sample_bytes(std::uint64_t k)
{
    return k < FIRST_SAMPLED ? format::DEFAULT_SECTION_SIZE : SPREAD_SAMPLE_BYTES;
}

// Sections spread over the whole file, for the inference. A sample that
// cannot be read is left out: the check reports what cannot be read.
SectionSamples read_samples(FileHandle file, std::uint64_t file_size)
{
    SectionSamples samples;
    const std::uint64_t sections = file_size / format::DEFAULT_SECTION_SIZE + (file_size % format::DEFAULT_SECTION_SIZE != 0);
    const std::vector<std::uint64_t> sampled = sampled_sections(sections);
    // Asked for all at once, the scattered samples come from the medium
    // together instead of one seek after the other.
    for (const std::uint64_t k : sampled)
        platform::read_ahead(file, k * format::DEFAULT_SECTION_SIZE, sample_bytes(k));
    for (const std::uint64_t k : sampled) {
        SectionSample sample;
        sample.offset = k * format::DEFAULT_SECTION_SIZE;
        sample.bytes.resize(static_cast<std::size_t>(std::min(sample_bytes(k), file_size - sample.offset)));
        std::uint32_t got = 0;
        std::size_t filled = 0;
        while (filled < sample.bytes.size() &&
               platform::read_file_at(file, sample.offset + filled, sample.bytes.data() + filled,
                                      static_cast<std::uint32_t>(sample.bytes.size() - filled), got) &&
               got > 0)
            filled += got;
        sample.bytes.resize(filled);
        if (filled > 0)
            samples.push_back(std::move(sample));
    }
    return samples;
}

// Every byte of the report reached standard output; otherwise a script
// would take a status for a report nobody saw.
int written(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "filegen-check: cannot write the report to standard output\n");
        return TROUBLE;
    }
    return status;
}

// The read speed and the damage along the file, as a picture.
std::string plot_of(const char* name, const Inference& inference, const VerifyResult& result)
{
    speed::PlotCaption caption;
    caption.name = name;
    caption.size = result.read_end;
    caption.settings = describe_settings(inference.expected.layout);
    caption.verdict = describe_verdict(result);
    caption.program = "filegen-check";
    caption.direction = "read";
    return speed::speed_plot_svg(result.regions.regions(), result.regions.size(), caption);
}

// Checks the file the request names and reports; `svg` gets the picture
// when the check came to an end.
int check_file(const CheckRequest& request, std::string& svg)
{
    const bool stream = reads_standard_input(request);
    const char* name = stream ? "standard input" : request.path;
    std::uint64_t file_size = UNKNOWN_SIZE;
    const FileHandle file = stream ? platform::standard_input_for_reading()
                                   : platform::open_file_for_reading(request.path, file_size);
    if (file == INVALID_HANDLE_VALUE)
        return fail("cannot open %s: %s", name, platform::read_failure());

    std::vector<unsigned char> head;
    if (stream && !read_head(file, head))
        return fail("cannot read %s: %s", name, platform::read_failure());
    // A stream that ends within the head is all there: its size is known.
    const bool stream_ended = stream && head.size() < INFERENCE_HEAD_BYTES;
    const std::uint64_t size_for_inference = stream ? (request.stated.has_size ? request.stated.size : head.size())
                                                    : file_size;
    Inference inference = infer_layout(stream ? head_samples(head.data(), head.size()) : read_samples(file, file_size),
                                       size_for_inference, request.stated);
    if (!inference.recognised) {
        if (!stream)
            platform::close_file(file);
        if (request.stated.has_fill_mode && request.stated.fill_mode == format::FILL_ALPHABET)
            return fail("the letters of %s show no period: state it with --period%s", name);
        return fail("%s does not look like a file filegen writes: no fill reproduces its first bytes. "
                    "State the settings (see --help) to check it anyway.",
                    name);
    }
    // A stream is read to its end unless its size is stated; the
    // checkpoints give no more than a section size.
    const bool to_the_end = stream && !request.stated.has_size && !stream_ended;
    if (to_the_end)
        inference.expected.size_is_lower_bound = false;
    if (stream_ended && !request.stated.has_size)
        file_size = head.size();

    if (!request.json) {
        if (stream)
            report_stream();
        else
            report_file(request.path, file_size);
        report_settings(inference, request.stated, to_the_end ? inference.expected.layout.file_size : file_size);
        if (stream)
            report_stream_head(head.size());
        std::fflush(stdout);
    }
    // A check right after writing reads the medium, not what the writer left
    // in the cache; the pages the inference's samples bring in go too.
    const bool drop_cache = !stream && !request.cached;
    const std::uint64_t left_cached = drop_cache ? drop_cached_file(file, file_size) : 0;
    FileSource source(file, stream, stream ? std::move(head) : std::vector<unsigned char>{},
                      request.cached ? ReadingWay::cached : ReadingWay::medium);
    std::vector<unsigned char>().swap(head);
    VerifyResult result;
    if (source.allocate(inference.expected.layout.section_size))
        result = verify_file(source, file_size, inference.expected, {request.list_all && !request.json, to_the_end});
    else
        result.out_of_memory = true;
    // Past the cache, the kernel writes pages still being written out
    // before it reads them: only through the cache were they not read from
    // the medium.
    const std::uint64_t undroppable = source.reads_from_medium() ? 0 : left_cached;
    // Where nothing drops pages from the cache, a file not read past it was
    // read from it.
    const char* cache_reason = nullptr;
    if (request.cached)
        cache_reason = "asked for with --cached";
    else if (drop_cache && !source.reads_from_medium())
        cache_reason = platform::medium_refusal();
    source.finish();
    if (drop_cache)
        platform::drop_cached_range(file, 0, 0);
    if (!stream)
        platform::close_file(file);
    if (result.out_of_memory)
        return fail("not enough memory to check %s%s", name);

    if (request.json) {
        const CheckedSubject subject{request.path, stream, file_size, cache_reason != nullptr, undroppable,
                                     cache_reason};
        std::fputs(json_report(subject, inference, request.stated, result).c_str(), stdout);
    } else {
        report_outcome(result, inference.expected, file_size);
        if (undroppable > 0)
            report_cached_bytes(undroppable);
        if (cache_reason != nullptr && !request.cached)
            report_read_through_cache(cache_reason);
        report_speed(speed::speed_figures(result.regions.regions()));
    }
    if (request.plot_path != nullptr)
        svg = plot_of(name, inference, result);
    const Damage& damage = result.damage;
    const bool intact = !damage.has_difference && result.extra_bytes == 0 && damage.unreadable.count() == 0 &&
                        !result.stream_failed;
    return written(intact ? INTACT : DAMAGED);
}

} // namespace

int run_check(int argc, char** argv)
{
    CheckRequest request;
    const char* error = nullptr;
    if (!parse_check_options(argc, argv, request, error)) {
        fail("%s", error);
        std::fprintf(stderr, "Try 'filegen-check --help'.\n");
        return TROUBLE;
    }
    if (request.help) {
        std::fputs(CHECK_USAGE, stdout);
        return written(INTACT);
    }
    if (request.version) {
        std::puts("filegen-check (filegen) " FILEGEN_VERSION);
        return written(INTACT);
    }
    if (request.plot_path == nullptr) {
        std::string no_picture;
        return check_file(request, no_picture);
    }

    // Named twice by a slip, the file would be lost under its picture.
    if (std::strcmp(request.plot_path, request.path) == 0)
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

} // namespace check
