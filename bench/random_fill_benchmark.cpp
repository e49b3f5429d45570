// Speed of the random fill for one 1,000,000-byte section, as the writer
// makes it and as the checker makes it and compares it with what it read,
// beside memset and memcpy of the same size in the same run: the figures
// read as ratios to those, which the machine's load moves less than speeds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "generate/random_fill.h"

namespace {

using format::RandomFillParameters;

constexpr std::size_t SECTION = 1000000;
const RandomFillParameters FILL{0x0123456789abcdef, 0, 0, 0};

void report_sections(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(SECTION));
}

void section_memset(benchmark::State& state)
{
    std::vector<char> buffer(SECTION);
    int value = 0;
    for (auto _ : state) {
        std::memset(buffer.data(), ++value, SECTION);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    report_sections(state);
}
BENCHMARK(section_memset);

void section_memcpy(benchmark::State& state)
{
    std::vector<char> source(SECTION, 'x'), buffer(SECTION);
    for (auto _ : state) {
        std::memcpy(buffer.data(), source.data(), SECTION);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    report_sections(state);
}
BENCHMARK(section_memcpy);

// Section k after section k - 1, as the writer goes: most sections start
// inside a block, so the cut blocks at both ends are in the figure.
void section_random_fill(benchmark::State& state)
{
    std::vector<char> buffer(SECTION);
    std::uint64_t k = 0;
    for (auto _ : state) {
        format::fill_random(FILL, k++ * SECTION, SECTION, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    report_sections(state);
}
BENCHMARK(section_random_fill);

// What a processor without AES instructions would do.
void section_random_fill_plain(benchmark::State& state)
{
    std::vector<char> buffer(SECTION);
    std::uint64_t k = 0;
    for (auto _ : state) {
        format::fill_random_plain(FILL, k++ * SECTION, SECTION, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    report_sections(state);
}
BENCHMARK(section_random_fill_plain);

// The checker's work for a section read whole: the expected bytes made,
// then compared with the bytes read, which match to the end.
void section_random_fill_and_compare(benchmark::State& state)
{
    std::vector<char> read(SECTION), expected(SECTION);
    format::fill_random(FILL, 0, SECTION, read.data());
    for (auto _ : state) {
        format::fill_random(FILL, 0, SECTION, expected.data());
        benchmark::DoNotOptimize(std::memcmp(expected.data(), read.data(), SECTION));
        benchmark::ClobberMemory();
    }
    report_sections(state);
}
BENCHMARK(section_random_fill_and_compare);

// The same check made piece by piece into a scratch buffer that stays in
// the processor's nearest caches: what a checker can do instead of a
// section's buffer of expected bytes.
void section_random_fill_and_compare_by_pieces(benchmark::State& state)
{
    const auto piece = static_cast<std::size_t>(state.range(0));
    std::vector<char> read(SECTION), scratch(piece);
    format::fill_random(FILL, 0, SECTION, read.data());
    for (auto _ : state) {
        bool same = true;
        for (std::size_t at = 0; at < SECTION; at += piece) {
            const std::size_t length = std::min(piece, SECTION - at);
            format::fill_random(FILL, at, length, scratch.data());
            same = same && std::memcmp(scratch.data(), read.data() + at, length) == 0;
        }
        benchmark::DoNotOptimize(same);
    }
    report_sections(state);
}
BENCHMARK(section_random_fill_and_compare_by_pieces)->Arg(4096)->Arg(16384);

// The same work, each step timed in turn within every iteration, so that
// a neighbour's load falls on all of them alike: the counters are the
// ratios of the time memcpy took to the time each step took (above 1:
// faster than memcpy).
void section_ratios_to_memcpy(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::vector<char> source(SECTION, 'x'), buffer(SECTION), read(SECTION), expected(SECTION);
    format::fill_random(FILL, 0, SECTION, read.data());
    Clock::duration memset_time{}, memcpy_time{}, fill_time{}, check_time{};
    int value = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        std::memset(buffer.data(), ++value, SECTION);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        auto end = Clock::now();
        memset_time += end - start;

        start = end;
        std::memcpy(buffer.data(), source.data(), SECTION);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        end = Clock::now();
        memcpy_time += end - start;

        start = end;
        format::fill_random(FILL, 0, SECTION, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        end = Clock::now();
        fill_time += end - start;

        start = end;
        format::fill_random(FILL, 0, SECTION, expected.data());
        benchmark::DoNotOptimize(std::memcmp(expected.data(), read.data(), SECTION));
        benchmark::ClobberMemory();
        end = Clock::now();
        check_time += end - start;
    }
    const auto ratio = [&](Clock::duration time) {
        return std::chrono::duration<double>(memcpy_time).count() / std::chrono::duration<double>(time).count();
    };
    state.counters["memset"] = ratio(memset_time);
    state.counters["fill"] = ratio(fill_time);
    state.counters["fill_compare"] = ratio(check_time);
    state.counters["memcpy_GBps"] =
        static_cast<double>(state.iterations()) * SECTION / std::chrono::duration<double>(memcpy_time).count() / 1e9;
}
BENCHMARK(section_ratios_to_memcpy);

} // namespace

BENCHMARK_MAIN();
