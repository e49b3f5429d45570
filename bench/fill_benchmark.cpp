// Speed of what the write loop does between two writes: the fills, one full
// section at a time, the checkpoint, the whole preparation of a section in
// each fill mode, and the text of the progress line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "generate/checkpoint.h"
#include "generate/file_layout.h"
#include "generate/letters.h"
#include "generate/section_builder.h"
#include "platform/platform.h"
#include "util/format_thousands.h"

using namespace format;
using namespace util;

namespace {

void report_sections(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * format::DEFAULT_SECTION_SIZE);
}

// The letters of one full section, laid anew each time: what every section
// costs when the letter window has no room.
void fill_letters_by_period(benchmark::State& state)
{
    std::vector<char> buffer(format::DEFAULT_SECTION_SIZE + 1);
    const auto period = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) {
        format::lay_letters(buffer.data(), format::DEFAULT_SECTION_SIZE + 1, period, 'A');
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    report_sections(state);
}
BENCHMARK(fill_letters_by_period)->Arg(1)->Arg(10)->Arg(100)->Arg(10000)->Arg(4294967295);

void checkpoint_formatting(benchmark::State& state)
{
    char head[format::CHECKPOINT_RECORD_MAX];
    std::int32_t section = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format::write_checkpoint(head, section++, format::DEFAULT_SECTION_SIZE));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(checkpoint_formatting);

// The progress line's text, as the write loop prints it after every section.
void progress_line_formatting(benchmark::State& state)
{
    char line[64];
    std::uint64_t written = 0;
    for (auto _ : state) {
        written += format::DEFAULT_SECTION_SIZE;
        benchmark::DoNotOptimize(std::snprintf(line, sizeof line, "\rwrote %12s", util::format_thousands(written, platform::end_orderly)));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(progress_line_formatting);

// Everything between two writes of full sections with checkpoints, in the
// section buffer the program allocates, by fill mode.
void section_preparation(benchmark::State& state)
{
    format::FileLayout layout;
    layout.fill_mode = static_cast<format::FillMode>(state.range(0));
    layout.fill_byte = 42;
    layout.file_size = UINT64_MAX;
    const std::size_t bytes = format::section_buffer_bytes(layout);
    auto* buffer = static_cast<char*>(platform::allocate_pages(bytes));
    if (buffer == nullptr) {
        state.SkipWithError("no memory for the section buffer");
        return;
    }

    format::SectionBuilder builder = make_section_builder(layout, buffer, bytes);
    std::uint64_t section = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format::build_section(builder, section++));
        benchmark::ClobberMemory();
    }
    report_sections(state);
    platform::release_pages(buffer, bytes);
}
BENCHMARK(section_preparation)->ArgName("fill_mode")->Arg(format::FILL_ZERO)->Arg(format::FILL_ALPHABET)->Arg(format::FILL_CHAR);

} // namespace

BENCHMARK_MAIN();
