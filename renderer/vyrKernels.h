// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's inner loops come in several builds, one per CPU feature level; the best one
// the machine has is picked at the first call. Every kernel paints the same pixels: the plain
// one is the reference the others are tested against.

#include <cstdint>

namespace vyr {

enum Kernel : int32_t { KernelPlain = 0, KernelAvx2 = 1, KernelCount = 2 };

const char *KernelName(int32_t kernel);
// Whether this build has the kernel and this machine can run it.
bool KernelAvailable(int32_t kernel);
// The kernel zxShowMem uses now.
int32_t KernelInUse();
// Makes zxShowMem use kernel (for tests and benchmarks); -1 goes back to the best available.
// False (and nothing changes) for a kernel the machine cannot run.
bool UseKernel(int32_t kernel);

// Outputs of at least this many bytes are written with non-temporal stores, which bypass the
// caches: a picture that large would only evict everything else. -1 restores the default.
void SetStreamingFrom(int64_t bytes);
int64_t StreamingFrom();

// Pixels from one surface row to the next that keep every row 64-byte aligned when the first is.
constexpr int64_t AlignedStride(int64_t width)
{
    return (width + 15) / 16 * 16;
}

// ---- What the drawing code hands the kernels ---------------------------------------------------

// Two colours as the kernels take them: paper in the low half, ink in the high half.
constexpr uint64_t ColourPair(uint32_t ink, uint32_t paper)
{
    return uint64_t(paper) | uint64_t(ink) << 32;
}

// Runs of whole bytes, one on each of `lines` view lines: on each line `count` bytes read at an
// even step, each byte 8 x zoom pixels wide, painted into `rows` surface rows alike (zoom
// repeats a line). From one line to the next the bytes lie srcAdvance further on and the
// pixels atAdvance. Byte k's colours are pairs[cells[k]], or pairs[cells[0]] for all bytes
// where the kernel is told the colours are one pair; the same on every line. Those lines are
// painted `groups` times, each time a group further on: the bytes srcGroupAdvance, the pixels
// atGroupAdvance and the cells cellsGroupAdvance.
struct Span {
    const uint8_t *src;
    uint32_t *at; // the first line's first pixel in its first row
    const uint8_t *cells;
    const uint64_t *pairs;
    int64_t count;
    int64_t rows;
    int64_t lines;
    int64_t srcAdvance;
    int64_t atAdvance;
    int64_t groups;
    int64_t srcGroupAdvance;
    int64_t atGroupAdvance;
    int64_t cellsGroupAdvance;
};

// The byte steps that have a kernel of their own; any other step takes the general one.
enum StepKind : int32_t { StepOne, StepBack, StepTwo, StepEight, StepAny, StepKindCount };

constexpr StepKind StepKindOf(int64_t step)
{
    return step == 1 ? StepOne : step == -1 ? StepBack : step == 2 ? StepTwo : step == 8 ? StepEight : StepAny;
}

constexpr int ZoomSlot(int32_t z)
{
    return z == 1 ? 0 : z == 2 ? 1 : z == 4 ? 2 : z == 8 ? 3 : 4;
}

// Paints n spans whose bytes all lie `step` apart; stride counts pixels from one surface row to
// the next. `stream` asks for non-temporal stores where the kernel has them; the pixels are the
// same either way.
using RunsKernel = void (*)(const Span *spans, int64_t n, int64_t step, int64_t stride, bool stream);

struct KernelOps {
    // By zoom slot, by colours (0: one pair a span, 1: a cell a byte) and by step kind.
    RunsKernel runs[5][2][StepKindCount];
    void (*fill)(uint32_t *to, int64_t n, uint32_t colour, bool stream);
    void (*fence)(); // after non-temporal stores
};

// The kernels in use now.
const KernelOps &Ops();

} // namespace vyr
