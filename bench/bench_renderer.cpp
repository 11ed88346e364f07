// SPDX-License-Identifier: GPL-3.0-or-later
// zxShowMem and zxShowMemCells against a memset of the same output surface, timed in the same
// run, in every mode and zoom with each kernel the machine has ("best" is the one the program
// picks). The counter "memset_ratio" is
// renderer time / memset time. Surfaces have 64-byte aligned rows, as the windows' images do.
#include "renderer/vyr.h"
#include "renderer/vyrKernels.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// zoomIndex counts from 1 and stands for a power of two: 1 is 1:1, 3 is 4:1 and 5 is 16:1.
struct Case {
    int mode, width, lines, columns, zoomIndex;
    int kernel; // -1: the best
    bool cells = false; // zxShowMemCells: a screen in its own colours, an attribute per cell
};

struct AlignedPixels {
    uint32_t *data;
    size_t count;
    // aligned_alloc wants a size that is a multiple of the alignment, so the byte count is rounded
    // up to 64: 100 pixels are 400 bytes and take 448.
    explicit AlignedPixels(size_t n) : data(static_cast<uint32_t *>(std::aligned_alloc(64, (n * 4 + 63) / 64 * 64))), count(n) {}
    ~AlignedPixels() { std::free(data); }
};

// Renders the case once per iteration and times a memset of the same pixels right after it, so
// both figures come from the same moment and the same buffer. Only the rendering counts as the
// benchmark's time.
void Run(benchmark::State &state, const Case &c)
{
    const int zoom = 1 << (c.zoomIndex - 1);
    // Mode 1 has a fixed 256 x 192 picture, so width, lines and columns do not size its surface;
    // in the other modes 4 columns of 256 at 4:1 make 4096 pixels.
    const int surfaceWidth = (c.mode == 1 ? 256 : c.width * c.columns) * zoom;
    const int surfaceHeight = (c.mode == 1 ? 192 : c.lines) * zoom;
    const int stride = int(vyr::AlignedStride(surfaceWidth));
    AlignedPixels pixels(size_t(stride) * surfaceHeight);
    // Touches every page before the loop, so that the first rendering is not charged for page
    // faults.
    std::memset(pixels.data, 0, pixels.count * 4);
    zxSurface surface{pixels.data, surfaceWidth, surfaceHeight, stride};
    // The kernel is chosen for the whole process, not per call, which is why the end of this
    // function sets it back to -1.
    if (!vyr::UseKernel(c.kernel)) {
        state.SkipWithError("kernel not available");
        return;
    }

    std::vector<uint8_t> memory(65536 * 2);
    uint32_t seed = 12345;
    for (uint8_t &b : memory) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of this kind of generator repeat after short periods, so the byte is taken
        // from bits 16 to 23.
        b = uint8_t(seed >> 16);
    }
    uint32_t palette[16];
    for (uint32_t i = 0; i < 16; ++i)
        palette[i] = (i * 17) + 256 * (i * 13) + 65536 * (i * 7);
    // The mode sits in the low four bits and the zoom index above them: mode 1 at 4:1 is 1 + 16 *
    // 3 = 49.
    const int flags = c.mode + 16 * c.zoomIndex;
    // Counts whole strides, so the padding at the end of the rows is in the memset and in the
    // reported throughput.
    const size_t bytes = pixels.count * sizeof(uint32_t);

    using Clock = std::chrono::steady_clock;
    double rendered = 0, memsetted = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The attributes start 6144 bytes after the bitmap at 16384, that is at 22528, one byte
        // for each of 32 x 24 cells.
        if (c.cells)
            zxShowMemCells(&surface, memory.data(), 16384, int32_t(memory.size()), c.width, c.lines, c.columns,
                           flags, memory.data() + 16384 + 6144, 32, 24, 0x38, palette);
        else
            zxShowMem(&surface, memory.data(), 16384, int32_t(memory.size()), c.width, c.lines, c.columns, flags,
                      0x38, palette);
        // Makes the compiler treat the pixels as read, so the stores cannot be dropped or moved
        // past the clock.
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        std::memset(pixels.data, 0x5A, bytes);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double r = std::chrono::duration<double>(t1 - t0).count();
        rendered += r;
        memsetted += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(r);
    }
    state.counters["memset_ratio"] = memsetted > 0 ? rendered / memsetted : 0;
    state.counters["memset_us"] = benchmark::Counter(memsetted * 1e6 / double(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.SetLabel(vyr::KernelName(vyr::KernelInUse()));
    vyr::UseKernel(-1);
}

void Add(const std::string &name, const Case &c)
{
    // The lambda copies the case, because it runs long after Register's temporaries are gone.
    benchmark::RegisterBenchmark(name.c_str(), [c](benchmark::State &s) { Run(s, c); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

void Register()
{
    static const char *names[] = {"graphics", "screen", "text", "line_masks", "byte_masks", "columns", "zigzag"};
    // Begins at -1 so that the program's own choice is measured as "best" beside each named
    // kernel.
    for (int kernel = -1; kernel < vyr::KernelCount; ++kernel) {
        if (kernel >= 0 && !vyr::KernelAvailable(kernel))
            continue;
        const std::string k = kernel < 0 ? "best" : vyr::KernelName(kernel);
        for (int zoomIndex = 1; zoomIndex <= 5; ++zoomIndex) {
            const std::string zoom = "/zoom" + std::to_string(1 << (zoomIndex - 1));
            for (int mode = 0; mode < 7; ++mode)
                Add("zxShowMem/" + k + "/" + names[mode] + "_256x192" + zoom, Case{mode, 256, 192, 1, zoomIndex, kernel});
            Add("zxShowMemCells/" + k + "/screen_colours_256x192" + zoom, Case{1, 256, 192, 1, zoomIndex, kernel, true});
        }
        // The largest 1:1 picture a window holds (8 MiB), and a 4096 x 1024 view at 4:1 (16 MiB,
        // written with non-temporal stores).
        Add("zxShowMem/" + k + "/graphics_16x256x512/zoom1", Case{0, 256, 512, 16, 1, kernel});
        Add("zxShowMem/" + k + "/graphics_4x256x256/zoom4", Case{0, 256, 256, 4, 3, kernel});
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The list depends on the kernels this machine has, so it is built at run time, and must be
    // complete before the benchmarks are run.
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
