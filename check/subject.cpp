#include "check/subject.h"

#include <utility>

#include "check/file_source.h"
#include "check/medium_reader.h"

namespace check {

Subject::Subject(const CheckRequest& request)
    : standard_input(reads_standard_input(request)), name(standard_input ? "standard input" : request.path)
{
    const platform::PathKind kind = standard_input ? platform::PathKind::other : platform::path_kind(request.path);
    stream = standard_input || kind == platform::PathKind::fifo;
    device = kind == platform::PathKind::block_device;
    if (standard_input)
        handle = platform::standard_input_for_reading();
    else if (stream)
        handle = platform::open_fifo_for_reading(request.path);
    else if (device)
        handle = platform::open_device_for_reading(request.path, size, mounted);
    else
        handle = platform::open_file_for_reading(request.path, size);
    failure = (stream && !standard_input) || device ? platform::media_failure() : platform::read_failure();
}

Subject::~Subject()
{
    if (!standard_input && handle != INVALID_HANDLE_VALUE)
        platform::close_file(handle);
}

Reading read_and_verify(Subject& subject, const CheckRequest& request, const ExpectedFile& expected,
                        bool to_the_end)
{
    // A check right after writing reads the medium, not what the writer left
    // in the cache; the pages the inference's samples bring in go too.
    const bool drop_cache = !subject.stream && !request.cached;
    const std::uint64_t left_cached = drop_cache ? drop_cached_file(subject.handle, subject.size) : 0;
    FileSource source(subject.handle, subject.stream, std::move(subject.head),
                      request.cached ? ReadingWay::cached : ReadingWay::medium);
    Reading reading;
    if (source.allocate(expected.layout.section_size))
        reading.result =
            verify_file(source, subject.size, expected, {request.list_all, to_the_end, request.progress});
    else
        reading.result.out_of_memory = true;
    // Past the cache, the kernel writes pages still being written out
    // before it reads them: only through the cache were they not read from
    // the medium.
    reading.undroppable = source.reads_from_medium() ? 0 : left_cached;
    // Where nothing drops pages from the cache, a file not read past it was
    // read from it.
    if (request.cached)
        reading.cache_reason = "asked for with --cached";
    else if (drop_cache && !source.reads_from_medium())
        reading.cache_reason = platform::medium_refusal();
    source.finish();
    if (drop_cache)
        platform::drop_cached_range(subject.handle, 0, 0);
    return reading;
}

} // namespace check
