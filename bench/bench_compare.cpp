// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing two 256 MiB files: the runs of differing bytes found by ByteDiff, beside
// `cmp -l A B | wc -l` on the same pair written to files (the tool people reach for).
// The pairs: two snapshots a moment apart (a few bytes changed every 4 KiB), and random bytes
// against other random bytes (nearly every byte differs).
#include "search/ByteDiff.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr size_t Size = size_t(256) << 20;

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    uint64_t s = seed;
    for (size_t i = 0; i < count; i += 8) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        for (size_t k = 0; k < 8 && i + k < count; ++k)
            bytes[i + k] = uint8_t(s >> (8 * k + 3));
    }
    return bytes;
}

const std::vector<uint8_t> &First()
{
    static const std::vector<uint8_t> a = RandomBytes(Size, 1);
    return a;
}

// 0: a few bytes changed every 4 KiB; 1: other random bytes.
const std::vector<uint8_t> &Second(int kind)
{
    static const std::vector<uint8_t> sparse = [] {
        std::vector<uint8_t> b = First();
        for (size_t i = 1000; i < b.size(); i += 4096)
            for (size_t k = 0; k < 1 + (i / 4096) % 8; ++k)
                b[i + k] ^= 0x55;
        return b;
    }();
    static const std::vector<uint8_t> dense = RandomBytes(Size, 2);
    return kind == 0 ? sparse : dense;
}

void BM_DiffRuns256MiB(benchmark::State &state)
{
    const std::vector<uint8_t> &a = First();
    const std::vector<uint8_t> &b = Second(int(state.range(0)));
    int64_t runs = 0, bytes = 0;
    for (auto _ : state) {
        runs = bytes = 0;
        ForEachDiffRun(a.data(), int64_t(a.size()), b.data(), int64_t(b.size()), 0, [&](const DiffRun &r) {
            ++runs;
            bytes += r.length;
            return true;
        });
        benchmark::DoNotOptimize(runs);
    }
    state.counters["runs"] = double(runs);
    state.counters["differing"] = double(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size()));
}
BENCHMARK(BM_DiffRuns256MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Next difference from the start of a pair that differs only in its last byte: one scan of all.
void BM_NextDifference256MiB(benchmark::State &state)
{
    const std::vector<uint8_t> &a = First();
    static const std::vector<uint8_t> b = [] {
        std::vector<uint8_t> c = First();
        c.back() ^= 1;
        return c;
    }();
    for (auto _ : state)
        benchmark::DoNotOptimize(NextDifference(a.data(), int64_t(a.size()), b.data(), int64_t(b.size()), 0, true));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size()));
}
BENCHMARK(BM_NextDifference256MiB)->Unit(benchmark::kMillisecond);

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return f && std::fclose(f) == 0 && ok;
}

// cmp -l prints a line for every differing byte; wc -l counts them. Only the pair a moment
// apart: for random pairs it writes a line for each of 256 million bytes.
void BM_CmpL256MiB(benchmark::State &state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vyr-bench-compare";
    std::filesystem::create_directories(dir);
    const std::string a = (dir / "a.bin").string(), b = (dir / "b.bin").string();
    if (!WriteFile(a, First()) || !WriteFile(b, Second(int(state.range(0))))) {
        state.SkipWithError("cannot write the files");
        return;
    }
    const std::string command = "cmp -l " + a + " " + b + " | wc -l > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cmp failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Size));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CmpL256MiB)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
