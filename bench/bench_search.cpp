// SPDX-License-Identifier: GPL-3.0-or-later
// Finding graphics: a hex search over 256 MiB (goal 1 GB/s or more), a selection search
// over 16 MiB (goal 100 ms at most) and a width guess over 4 KiB (goal 5 ms at most).
#include "search/MemorySearch.h"
#include "search/SelectionSearch.h"
#include "search/WidthGuess.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// The same seed gives the same bytes on every run, so timings and match counts can be compared
// between runs.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t &b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return bytes;
}

// Returns the 256 MiB block only for exactly that size; every other count gets the 16 MiB one.
// Both are built on the first call, whichever is asked for, and live until the program ends, so
// the references stay valid.
const std::vector<uint8_t> &Memory(size_t count)
{
    static std::vector<uint8_t> big = RandomBytes(size_t(256) << 20, 7);
    static std::vector<uint8_t> mid(big.begin(), big.begin() + (16 << 20));
    return count == big.size() ? big : mid;
}

int64_t CountMatches(const std::vector<uint8_t> &m, const SearchPattern &p)
{
    int64_t n = 0;
    // Returns true at every hit, so the callback never asks for an early stop and the count covers
    // the whole block.
    FindAll(m.data(), int64_t(m.size()), p, 0, [&n](int64_t) {
        ++n;
        return true;
    });
    return n;
}

void BM_HexSearch256MiB(benchmark::State &state)
{
    const std::vector<uint8_t> &m = Memory(size_t(256) << 20);
    // Parsed once outside the loop, so only the scan is timed.
    const SearchPattern p = ParseHexPattern("3C 42 ?? 81").pattern;
    for (auto _ : state)
        benchmark::DoNotOptimize(CountMatches(m, p));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.size()));
}
BENCHMARK(BM_HexSearch256MiB)->Unit(benchmark::kMillisecond);

void BM_TextSearch256MiB(benchmark::State &state)
{
    const std::vector<uint8_t> &m = Memory(size_t(256) << 20);
    // Searches the same bytes as the hex benchmark, so the two rates differ by the pattern alone.
    const SearchPattern p = TextPattern("PRINT", true).pattern;
    for (auto _ : state)
        benchmark::DoNotOptimize(CountMatches(m, p));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.size()));
}
BENCHMARK(BM_TextSearch256MiB)->Unit(benchmark::kMillisecond);

// A 16 x 16 net in a 16-pixel Graphics view, searched through 16 MiB.
void BM_SelectionSearch16MiB(benchmark::State &state)
{
    const std::vector<uint8_t> &m = Memory(size_t(16) << 20);
    const vyr::Layout v = vyr::MakeLayout(0, 1000, int64_t(m.size()), 16, 64, 1);
    // The pattern is cut from the very memory that is searched, so the selection's own bytes are
    // there to be matched.
    const SelectionPattern s = PatternOfSelection(v, m.data(), ViewPixelRect{0, 8, 16, 16});
    for (auto _ : state) {
        const auto hit = FindWrapping(m.data(), int64_t(m.size()), s.pattern, s.anchor, true);
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.size()));
}
BENCHMARK(BM_SelectionSearch16MiB)->Unit(benchmark::kMillisecond);

void BM_GuessWidth4KiB(benchmark::State &state)
{
    // The guess looks at 4096 bytes from offset 5000, well inside the block, so the end of memory
    // does not shorten it.
    const std::vector<uint8_t> &m = Memory(size_t(16) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(GuessWidths(m.data(), int64_t(m.size()), 5000, 4096));
}
BENCHMARK(BM_GuessWidth4KiB)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
