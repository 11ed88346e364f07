// SPDX-License-Identifier: GPL-3.0-or-later
// The memory map's speed on one core: 256 MiB of random bytes (every block reaches the width
// score, the slowest case), of a game-like mix (screens, text, zeros, code-like bytes), and a
// whole 1 GiB of random bytes. Goal: 1 GiB in at most 2 s, 512 MB/s or more.
// Also the width guess over 4 KiB, which shares the map's likeness measure.
#include "search/MemoryMap.h"
#include "search/WidthGuess.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> RandomBytes(size_t count, uint64_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; i += 8) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        for (size_t k = 0; k < 8 && i + k < count; ++k)
            bytes[i + k] = uint8_t(seed >> (8 * k + 3));
    }
    return bytes;
}

// 48 KiB at a time: a screen of tiles and a dithered picture, text, zeros, code-like bytes.
std::vector<uint8_t> GameLike(size_t count)
{
    std::vector<uint8_t> bytes;
    const std::vector<uint8_t> random = RandomBytes(16384, 3);
    const char *text = "The quick brown fox jumps over the lazy dog. PRESS ANY KEY TO START. ";
    while (bytes.size() < count) {
        for (int i = 0; i < 6144; ++i)
            bytes.push_back(uint8_t((i & 0x700) ? (((i >> 8) & 1) ? 0xAA : 0x55) : 0x81 | (i & 0x3C)));
        for (int i = 0; i < 4096; ++i)
            bytes.push_back(uint8_t(text[i % 70]));
        bytes.insert(bytes.end(), 16384, 0);
        bytes.insert(bytes.end(), random.begin(), random.end());
        for (int i = 0; i < 6528; ++i)
            bytes.push_back(uint8_t((i % 3) ? 0xCD : random[size_t(i)] & 0x3F));
    }
    bytes.resize(count);
    return bytes;
}

void Map(benchmark::State &state, const std::vector<uint8_t> &bytes)
{
    size_t runs = 0;
    for (auto _ : state) {
        const std::vector<MapRun> map = MapMemory(bytes.data(), int64_t(bytes.size()));
        runs = map.size();
        benchmark::DoNotOptimize(map.data());
    }
    state.counters["runs"] = double(runs);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_MapRandom256MiB(benchmark::State &state)
{
    static const std::vector<uint8_t> bytes = RandomBytes(size_t(256) << 20, 1);
    Map(state, bytes);
}
BENCHMARK(BM_MapRandom256MiB)->Unit(benchmark::kMillisecond);

void BM_MapGameLike256MiB(benchmark::State &state)
{
    static const std::vector<uint8_t> bytes = GameLike(size_t(256) << 20);
    Map(state, bytes);
}
BENCHMARK(BM_MapGameLike256MiB)->Unit(benchmark::kMillisecond);

void BM_MapRandom1GiB(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = RandomBytes(size_t(1) << 30, 2);
    Map(state, bytes);
}
BENCHMARK(BM_MapRandom1GiB)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_WidthGuess4KiB(benchmark::State &state)
{
    static const std::vector<uint8_t> bytes = RandomBytes(4096, 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(GuessWidths(bytes.data(), int64_t(bytes.size()), 0, int64_t(bytes.size())));
}
BENCHMARK(BM_WidthGuess4KiB)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
